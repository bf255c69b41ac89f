"""What the end-to-end tests on Linux share."""

import json
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.support.build import ADDRESS, BUILD, DASHBOARD_PORT, IDENTIFIER, UpdateHost
from tests.support.servers import Authority, Site
from tests.support.session import PATIENCE, Session, wait_for

# Stands in for a program that Kestrovin starts, and writes down its arguments.
RECORDER = """#!/usr/bin/python3
import json, sys
with open(sys.argv[0] + ".calls", "a") as calls:
    print(json.dumps(sys.argv[1:]), file=calls)
"""


class ProgramTest(unittest.TestCase):
    """Each test is a new user, with a dashboard, another site and an update host."""

    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(Session())
        cls.authority = Authority(cls.session.folder, "trusted")

    def setUp(self):
        self.home = Path(tempfile.mkdtemp(dir=self.session.folder))
        self.data_folder = self.home / ".local/share" / IDENTIFIER
        for folder in "bin", "Front Office":
            (self.home / folder).mkdir()
        for program in "xdg-open", "wine":
            (self.home / "bin" / program).write_text(RECORDER)
            (self.home / "bin" / program).chmod(0o755)
        self.environment = {**self.session.environment, "HOME": str(self.home), "PATH": str(self.home / "bin"),
                            "TMPDIR": str(self.home / "Front Office"), "SSL_CERT_FILE": str(self.authority.certificate)}
        self.updates = self.enterContext(UpdateHost(self.authority))
        self.elsewhere = self.enterContext(Site())
        self.addCleanup(wait_for, lambda: not self.session.run("wmctrl", "-l"), "the windows to go")

    def serve_dashboard(self):
        self.dashboard = self.enterContext(Site(ADDRESS, DASHBOARD_PORT))

    def start(self, name="kestrovin-loopback", **options):
        log = tempfile.NamedTemporaryFile("w", dir=self.home, delete=False)
        with log:
            options = {"env": self.environment, "stdin": subprocess.PIPE, "stdout": subprocess.PIPE, "stderr": log,
                       "text": True, **options}
            program = self.enterContext(subprocess.Popen([BUILD / name], **options))
        self.addCleanup(program.kill)
        program.errors = Path(log.name).read_text
        return program

    def open_dashboard(self, name="kestrovin-loopback", **options):
        """Starts the program and gives its first page."""
        if not hasattr(self, "dashboard"):
            self.serve_dashboard()
        self.program = self.start(name, **options)
        page = self.dashboard.page("/app")
        self.main = self.session.window("Kestrovin")
        return page

    def order(self, *order):
        """For kestrovin-driven."""
        print(json.dumps(order), file=self.program.stdin, flush=True)

    def adopt_main_page(self, ending):
        """Puts an agent into a page that came with none, once the main window shows it."""
        script = f"if (location.href.endsWith({json.dumps(ending)}) && document.readyState == 'complete') window.agent ??= {self.elsewhere.agent}"
        known = len(self.elsewhere.requests)
        wait_for(lambda: self.order("evaluate", script) or len(self.elsewhere.requests) > known, f"the page {ending}")
        return self.elsewhere.page(ending)

    def click(self, window, page, element):
        """Clicks with the real pointer, once the page has seen it arrive: a new window may not take input yet."""
        x, y = page.evaluate(f"""{{
            const element = document.getElementById('{element}'), box = element.getBoundingClientRect();
            window.hovered = false;
            element.onmousemove = () => hovered = true;
            [Math.round(box.left + 10), Math.round(box.top + box.height / 2)] }}""")

        def hover():
            for offset in 1, 0:
                self.session.run("xdotool", "mousemove", "--window", window.id, x + offset, y)
            return page.evaluate("hovered")

        wait_for(hover)
        self.session.run("xdotool", "click", 1)

    def quit(self):
        self.session.window("Kestrovin").close()
        self.assertEqual(self.program.wait(PATIENCE), 0)

    def calls_of(self, program):
        calls = self.home / "bin" / f"{program}.calls"
        return [json.loads(line) for line in calls.read_text().splitlines()] if calls.exists() else []
