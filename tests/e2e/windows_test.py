import json
import re
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.support.build import ADDRESS, ANNOUNCEMENT, BUILD, DASHBOARD_PORT, IDENTIFIER, ORIGIN, UpdateHost
from tests.support.servers import Authority, Server
from tests.support.session import PATIENCE, wait_for
from tests.support.wine import USER, WineSession


class Executable(unittest.TestCase):
    def test_is_one_small_hardened_file(self):
        file = BUILD / "kestrovin.exe"
        headers = subprocess.check_output(["x86_64-w64-mingw32-objdump", "-p", file], text=True)
        for expected in "(Windows GUI)", "HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT":
            self.assertIn(expected, headers)
        system = "advapi32|api-ms-win-.*|bcrypt|gdi32|kernel32|msvcrt|normaliz|ole32|shcore|shell32|user32|winhttp|ws2_32"
        for library in re.findall(r"DLL Name: (.*)", headers):
            self.assertRegex(library.lower(), f"^({system}).dll$")

        content = file.read_bytes()
        self.assertLessEqual(len(content), 4 << 20)
        self.assertEqual(content.count(b"FOYER-PACKAGING-MARKER::"), 1)
        self.assertIn(b'level="asInvoker"', content)
        self.assertRegex(content.replace(b"\0", b""), rb"ProductVersion1\.0\.1")


class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(WineSession())
        cls.authority = Authority(cls.session.folder, "trusted")
        cls.session.trust(cls.authority)
        cls.user_folder = cls.session.prefix / "drive_c/users" / USER

    def start(self, name="kestrovin-scripted.exe"):
        folder = Path(tempfile.mkdtemp(dir=self.session.folder))
        with open(folder / "out", "w") as out, open(folder / "errors", "w") as errors:
            program = self.session.start("wine", BUILD / name, stdout=out, stderr=errors)
        self.addCleanup(program.wait)
        self.addCleanup(program.kill)
        program.errors = lambda: (folder / "errors").read_bytes().decode()
        program.views = lambda: [json.loads(line) for line in (folder / "out").read_text().splitlines()]
        return program

    def test_the_program_says_that_it_has_no_web_view(self):
        program = self.start("kestrovin-loopback.exe")
        self.assertEqual(program.wait(PATIENCE), 101)
        self.assertRegex(program.errors(), "^Failed to setup app: error encountered during setup hook: .*WebView2.*\n$")

        # Started as from the desktop, it has no standard error to say so on.
        starter = self.session.start("wine", "start", "/wait", "kestrovin-loopback.exe", cwd=BUILD, stderr=subprocess.PIPE)
        self.assertEqual(starter.wait(PATIENCE), 101)
        self.assertNotIn(b"WebView2", starter.stderr.read())

    def test_from_the_start_to_the_installer(self):
        installer = self.session.folder / "installer.exe"
        subprocess.run(["makensis", "-V1", f"-DOUTPUT={installer}", "tests/e2e/installer.nsi"], check=True)
        self.enterContext(UpdateHost(self.authority)).publish(installer.read_bytes())
        self.enterContext(Server(ADDRESS, DASHBOARD_PORT))

        program = self.start()
        main, panel = self.session.window("Kestrovin"), self.session.window("Panel front office")
        self.assertEqual(main.inner_area()[2:], (1280, 840))
        self.assertIn(str(0xFF12294A), self.session.run("xprop", "-id", main.id, "32c", "_NET_WM_ICON"), "the logo's blue")
        wait_for(lambda: "ABOVE" in panel.attribute("_NET_WM_STATE"))
        # Wine leaves room for a frame of its own make, and the window manager then draws a slightly different one.
        for found, docked in zip(panel.outer_area(), (self.session.WIDTH - 400, 0, 400, self.session.HEIGHT)):
            self.assertAlmostEqual(found, docked, delta=8)

        view, reply, panel_view = program.views()
        self.assertEqual((view["address"], panel_view["address"]), (f"{ORIGIN}/app", f"{ORIGIN}/app/panel-front-office"))
        self.assertIn((self.user_folder / "AppData/Roaming" / IDENTIFIER / "install-id").read_text(), view["script"])
        self.assertIn('{"value":null}', reply["evaluated"])

        main.minimise()
        self.assertEqual(self.start().wait(PATIENCE), 0)
        wait_for(lambda: not main.is_minimised())

        self.assertEqual(wait_for(program.errors), ANNOUNCEMENT)
        main.close()
        self.assertEqual(program.wait(PATIENCE), 0)
        [record] = wait_for(lambda: list(self.user_folder.glob("**/Temp/Kestrovin-1.0.2-updater-*/command-line")))
        self.assertRegex(record.read_text("utf-16-le"), f'{USER}.*Kestrovin-1.0.2-installer.exe" /P /UPDATE$')

    def test_offline_with_an_untrusted_update_host_and_hanging(self):
        updates = self.enterContext(UpdateHost(Authority(self.session.folder, "untrusted")))
        first = self.start()
        self.assertRegex(wait_for(first.errors), r"^\[update\] error sending request")
        self.assertEqual(updates.requests, [])
        self.assertEqual(first.views()[0]["address"], "http://foyer.localhost/index.html")

        first.send_signal(signal.SIGSTOP)
        self.assertEqual(self.start().wait(PATIENCE), 0)
        first.kill()
        wait_for(lambda: not self.session.windows("Kestrovin"))
        next_start = self.start()
        self.session.window("Kestrovin").close()
        self.assertEqual(next_start.wait(PATIENCE), 0)
