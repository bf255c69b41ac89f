"""A desktop session with a throw-away Wine prefix."""

import ssl
import subprocess

from tests.support.build import BUILD
from tests.support.session import Session

USER = "Résepsionis Bali"


class WineSession(Session):
    def __enter__(self):
        super().__enter__()
        self.prefix = self.folder / "prefix"
        self.environment.update(WINEPREFIX=str(self.prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", USER=USER)
        self.callback(self.run, "wineserver", "--wait")
        self.callback(self.run, "wineserver", "--kill")
        # The server and its services stay up, so that no test's program starts them and lends them its output.
        self.prefix.mkdir()
        self.start("wineserver", "--persistent").wait()
        self.start("wine", "wineboot", stdout=subprocess.DEVNULL).wait()
        return self

    def call(self, program, *arguments, **environment):
        """Runs a program of the build with the test's own output, and fails if it does."""
        subprocess.run(["wine", BUILD / program, *arguments], env={**self.environment, **environment},
                       stdin=subprocess.DEVNULL, check=True)

    def trust(self, authority):
        file = self.folder / "authority.der"
        file.write_bytes(ssl.PEM_cert_to_DER_cert(authority.certificate.read_text()))
        self.call("trust-authority.exe", file)
