"""The build folder under test, and the servers that its programs were built to look for."""

import base64
import json
import os
import subprocess
from pathlib import Path

from tests.support.servers import Server

BUILD = Path(os.environ["KV_BUILD"])
ADDRESS = (BUILD / "test-address").read_text()
DASHBOARD_PORT, UPDATE_PORT = 18080, 18443
ORIGIN = f"http://{ADDRESS}:{DASHBOARD_PORT}"
IDENTIFIER = "example.kestrovin.test"
MANIFEST = "/desktop/latest.json"
ANNOUNCEMENT = "[update] 1.0.2 downloaded, installs on quit\n"


class UpdateHost(Server):
    """Has no update until one is published."""

    def __init__(self, authority):
        super().__init__(ADDRESS, UPDATE_PORT, authority.issue(ADDRESS))
        self.package_file = authority.folder / "package"
        self.routes[MANIFEST] = lambda request: request.reply(status=204)

    def publish(self, package, *signing_options):
        """Signs the package as version 1.0.2, as the maker would, and serves it behind a redirect."""
        self.package_file.write_bytes(package)
        subprocess.run(["minisign", "-S", *signing_options, "-s", BUILD / "test-key.secret", "-t", "version:1.0.2",
                        "-m", self.package_file], check=True, capture_output=True)
        signature = base64.b64encode(self.package_file.with_suffix(".minisig").read_bytes()).decode()
        entry = {"url": f"{self.origin}/latest", "signature": signature}
        manifest = json.dumps({"version": "v1.0.2", "platforms": {"windows-x86_64-nsis": entry}})
        self.routes[MANIFEST] = lambda request: request.reply(manifest)
        self.routes["/latest"] = lambda request: request.reply(status=302, Location="/package")
        self.routes["/package"] = lambda request: request.reply(package)
