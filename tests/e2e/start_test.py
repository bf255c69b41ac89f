import json
import os
import re
import signal
import socket
import stat
from pathlib import Path

from tests.e2e.harness import ProgramTest
from tests.support.build import ADDRESS, DASHBOARD_PORT, IDENTIFIER, ORIGIN
from tests.support.servers import silent_port
from tests.support.session import PATIENCE, wait_for


class Start(ProgramTest):
    def test_opens_the_dashboard_and_tells_it_about_the_installation(self):
        page = self.open_dashboard()
        self.assertEqual(self.main.inner_area()[2:], (1280, 840))
        self.assertIn("minimum size: 420 by 560", self.main.attribute("WM_NORMAL_HINTS"))
        self.assertIn("Icon (32 x 32)", self.main.attribute("_NET_WM_ICON"))
        self.assertRegex(self.dashboard.requests_for("/app")[0].headers["User-Agent"], "^Mozilla.* KestrovinApp/desktop$")
        self.assertEqual(page.evaluate("atStart.native"), {
            "appVersion": "1.0.1", "features": [], "installId": (self.data_folder / "install-id").read_text(),
            "name": socket.gethostname(), "platform": "windows", "shell": "foyer"})
        self.assertIsNone(page.evaluate("window.__KV_ORIGIN__"))

        page.evaluate("document.body.append(Object.assign(document.createElement('iframe'), {src: '/frame'}))")
        self.assertIsNone(self.dashboard.page("/frame").evaluate("window.__KV_NATIVE__"))

    def test_keeps_the_id_and_the_sign_in_over_a_restart(self):
        page = self.open_dashboard()
        first = page.evaluate("document.cookie = 'user=ayu; max-age=999'; localStorage.shift = 'night'; atStart.native")
        self.quit()
        self.assertEqual(self.open_dashboard().evaluate("[document.cookie, localStorage.shift, atStart.native]"),
                         ["user=ayu", "night", first])

    def test_starts_for_a_user_whose_home_cannot_be_written(self):
        self.environment["HOME"] = "/proc"
        self.assertEqual(len(self.open_dashboard().evaluate("atStart.native.installId")), 36)
        self.quit()

    def test_a_fatal_error_ends_it_with_101(self):
        for name, environment, report in [
            ("kestrovin-bad-origin", {}, "KV_ORIGIN must be a full URL such as https://app.kestrovin.example: relative URL"),
            ("kestrovin-loopback", {"DISPLAY": ""}, "could not connect to display"),
        ]:
            program = self.start(name, env={**self.environment, **environment})
            self.assertEqual(program.wait(PATIENCE), 101)
            self.assertIn(report, program.errors())


class OneCopy(ProgramTest):
    def test_a_second_start_brings_the_first_forward(self):
        self.open_dashboard()
        self.main.minimise()
        self.assertEqual(self.start().wait(PATIENCE), 0)
        wait_for(lambda: not self.main.is_minimised() and self.main.is_active())
        self.assertEqual(len(self.dashboard.requests_for("/app")), 1)

    def test_a_hanging_copy_holds_up_no_other_and_a_killed_one_frees_the_guard(self):
        self.open_dashboard()
        self.program.send_signal(signal.SIGSTOP)
        self.assertEqual(self.start().wait(PATIENCE), 0)
        self.program.kill()
        self.program.wait()
        self.open_dashboard()

    def test_of_several_copies_started_at_once_one_stays(self):
        self.serve_dashboard()
        copies = [self.start() for _ in range(6)]
        self.dashboard.page("/app")
        wait_for(lambda: [copy.poll() for copy in copies].count(0) == 5)
        [self.program] = [copy for copy in copies if copy.poll() is None]
        self.quit()

    def test_the_guard_is_closed_to_other_users(self):
        self.open_dashboard()
        guard = (self.home / ".local/state" / IDENTIFIER / "instance").stat()
        self.assertEqual((guard.st_uid, stat.S_IMODE(guard.st_mode)), (os.getuid(), 0o700))


class Offline(ProgramTest):
    def open_offline_page(self):
        self.program = self.start("kestrovin-driven")
        self.main = self.session.window("Kestrovin")
        return self.adopt_main_page("foyer://foyer.localhost/index.html")

    def test_a_refusing_host_gives_the_offline_page_which_returns_to_the_dashboard(self):
        page = self.open_offline_page()
        self.assertEqual(page.evaluate("[title.textContent, document.images[0].naturalWidth, __KV_ORIGIN__, window.__KV_NATIVE__]"),
                         ["Tidak ada koneksi", 2000, ORIGIN, None])
        self.serve_dashboard()
        self.click(self.main, page, "retry")
        self.assertEqual(self.dashboard.page("/app").evaluate("[history.length, atStart.native.shell]"), [1, "foyer"])
        self.quit()
        self.assertEqual(self.updates.requests, [], "a build without an update key asks for no update")

    def test_a_silent_host_gives_the_offline_page(self):
        with silent_port(ADDRESS, DASHBOARD_PORT):
            self.open_offline_page()

    def test_the_page_checks_on_its_triggers_and_one_check_at_a_time(self):
        """Runs the page's script against stand-ins for the clock and the network."""
        script = re.search("<script>(.*)</script>", Path("static/index.html").read_text(), re.DOTALL)[1]
        steps = Path("tests/e2e/offline_page_steps.js").read_text()
        log = self.open_dashboard().evaluate(f"({steps})({json.dumps(script.replace('@KV_ORIGIN@', 'https://built.in:443/x'))})")
        checking, idle = "disabled Menghubungkan... / Connecting...", "enabled Coba lagi / Try again"
        check = 'limit 8000, fetch https://built.in/favicon.ico {"mode":"no-cors","cache":"no-store"}, ' + checking
        self.assertEqual(log, [
            "load: every 30000, " + idle,
            "tick while offline: " + idle,
            "tick: " + check,
            "online while busy: " + checking,
            "failure: limit cleared, " + idle,
            "online: " + check,
            "limit: " + idle,
            "late answer: limit cleared, replace https://built.in/app, " + idle,
            "click with a given origin: every 30000, " + check.replace("https://built.in", "http://given:81"),
        ])
