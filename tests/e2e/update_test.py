import os
import re
import subprocess
from pathlib import Path

from tests.e2e.harness import ProgramTest
from tests.support.build import ANNOUNCEMENT, MANIFEST
from tests.support.servers import Authority
from tests.support.session import wait_for

INSTALLER = b"MZ" + os.urandom(300_000)


class Update(ProgramTest):
    def lines(self):
        return re.findall(r"^\[update\] .*\n", self.program.errors(), re.MULTILINE)

    def run_until_reported(self):
        page = self.open_dashboard()
        wait_for(self.lines, "a line from the updater")
        self.assertEqual(page.evaluate("1 + 1"), 2)
        self.quit()
        return self.lines()

    def assert_nothing_was_installed(self):
        self.assertEqual(list(Path(self.environment["TMPDIR"]).glob("Kestrovin-*")), [])
        self.assertEqual(self.calls_of("wine"), [])

    def test_a_signed_release_is_installed_on_quit(self):
        self.updates.publish(INSTALLER)
        self.assertEqual(self.run_until_reported(), [ANNOUNCEMENT])
        [[file, *arguments]] = wait_for(lambda: self.calls_of("wine"))
        self.assertEqual(arguments, ["/P", "/UPDATE"])
        self.assertEqual(Path(file).read_bytes(), INSTALLER)

    def test_so_is_a_windows_installer_package_with_the_older_kind_of_signature(self):
        self.updates.publish(bytes.fromhex("D0CF11E0A1B11AE1"), "-l")
        self.assertEqual(self.run_until_reported(), [ANNOUNCEMENT])
        [package] = Path(self.environment["TMPDIR"]).glob("Kestrovin-1.0.2-updater-??????/Kestrovin-1.0.2-installer.msi")
        self.assertEqual(wait_for(lambda: self.calls_of("wine")), [["msiexec.exe", "/i", str(package), "/passive", "/promptrestart"]])

    def test_a_fault_costs_one_line_and_installs_nothing(self):
        host = self.updates.origin
        for route, answer, line in [
            ("/package", lambda request: request.reply(INSTALLER + b"!"), "The signature verification failed"),
            ("/package", lambda request: request.reply(b"MZ", Content_Length=999), "error decoding response body"),
            ("/package", lambda request: request.reply(status=302, Location="/package"),
             f"error following redirect for url ({host}/package)"),
            (MANIFEST, lambda request: request.reply("<html>"), "error decoding response body"),
            (MANIFEST, lambda request: None, f"error sending request for url ({host}{MANIFEST})"),
        ]:
            with self.subTest(line):
                self.updates.publish(INSTALLER)
                self.updates.routes[route] = answer
                self.assertEqual(self.run_until_reported(), [f"[update] {line}\n"])
                self.assert_nothing_was_installed()

    def test_an_untrusted_host_is_asked_nothing(self):
        self.environment["SSL_CERT_FILE"] = str(Authority(self.home, "other").certificate)
        self.assertRegex(self.run_until_reported()[0], "error sending request")
        self.assertEqual(self.updates.requests, [])

    def test_quitting_does_not_wait_for_a_download(self):
        def endless(request):
            request.reply(b"MZ", Content_Length=len(INSTALLER))
            self.updates.closing.wait()

        self.updates.publish(INSTALLER)
        self.updates.routes["/package"] = endless
        self.open_dashboard()
        wait_for(lambda: self.updates.requests_for("/package"))
        self.quit()
        self.assertEqual(self.lines(), [])
        self.assert_nothing_was_installed()

    def test_an_installer_that_cannot_be_written_or_started_leaves_the_exit_as_it_is(self):
        self.updates.publish(INSTALLER)
        (self.home / "bin/wine").unlink()
        self.assertEqual(self.run_until_reported(), [ANNOUNCEMENT, "[update] no application is associated with the installer\n"])
        self.assertEqual(list(Path(self.environment["TMPDIR"]).glob("Kestrovin-*/*")), [])

        self.environment["TMPDIR"] = "/proc"
        self.assertRegex(self.run_until_reported()[1], r'\(os error \d+\) at path "/proc/Kestrovin-1.0.2-updater-\w{6}"$')

    def test_a_standard_error_that_is_closed_or_broken_changes_nothing(self):
        self.updates.publish(INSTALLER)
        reading, writing = os.pipe()
        os.close(reading)
        self.addCleanup(os.close, writing)
        for count, options in enumerate([{"stderr": writing}, {"preexec_fn": lambda: os.close(2)}], start=1):
            self.open_dashboard(**options)
            wait_for(lambda: len(self.updates.requests_for("/package")) == count and not self.has_task())
            self.quit()
            wait_for(lambda: len(self.calls_of("wine")) == count)

    def has_task(self):
        return "foyer task" in subprocess.getoutput(f"cat /proc/{self.program.pid}/task/*/comm")
