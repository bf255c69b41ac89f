import itertools
import os
import re
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.e2e.stand_in_runtime import E_ACCESSDENIED, E_FAIL, Runtime, install_stand_in, remove_stand_in
from tests.support.build import ADDRESS, ANNOUNCEMENT, BUILD, DASHBOARD_PORT, IDENTIFIER, ORIGIN, UpdateHost
from tests.support.servers import Authority, Server
from tests.support.session import PATIENCE, wait_for
from tests.support.wine import USER, WineSession

PANEL = f"{ORIGIN}/app/panel-front-office"
SETUP_FAILED = "Failed to setup app: error encountered during setup hook: "


class Executable(unittest.TestCase):
    def test_is_small_hardened_and_installed_with_its_loader_and_licences(self):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        subprocess.run(["cmake", "--install", BUILD, "--prefix", folder], check=True, stdout=subprocess.DEVNULL)
        self.assertCountEqual(os.listdir(folder), ["kestrovin.exe", "WebView2Loader.dll", "licences"])
        licences = "brotli gcc-runtime libsodium libzip mingw-w64 nlohmann-json webview2 webview2-notice zlib"
        self.assertCountEqual([file.stem for file in (folder / "licences").iterdir() if file.read_bytes()], licences.split())

        file = folder / "kestrovin.exe"
        headers = subprocess.check_output(["x86_64-w64-mingw32-objdump", "-p", file], text=True)
        for expected in "(Windows GUI)", "HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT":
            self.assertIn(expected, headers)
        system = "advapi32|api-ms-win-.*|bcrypt|comctl32|gdi32|kernel32|msvcrt|normaliz|ole32|shcore|shell32|shlwapi|user32|winhttp|ws2_32"
        for library in re.findall(r"DLL Name: (.*)", headers):
            self.assertRegex(library.lower(), f"^({system}|webview2loader).dll$")

        content = file.read_bytes()
        self.assertLessEqual(len(content), 3 << 20)
        self.assertEqual(content.count(b"FOYER-PACKAGING-MARKER::"), 1)
        self.assertIn(b'level="asInvoker"', content)
        self.assertRegex(content.replace(b"\0", b""), rb"ProductVersion1\.0\.1")


class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(WineSession())
        cls.authority = Authority(cls.session.folder, "trusted")
        cls.session.trust(cls.authority)
        install_stand_in(cls.session)
        cls.user_folder = cls.session.prefix / "drive_c/users" / USER

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(dir=self.session.folder))
        self.addCleanup(wait_for, lambda: not self.session.run("wmctrl", "-l"), "the windows to go")

    def start(self, name="kestrovin-loopback.exe", runtime=None):
        """Wine hands addresses to xdg-open, which here only writes them down."""
        recorder = self.folder / "xdg-open"
        recorder.write_text('#!/bin/sh\necho "$1" >>"$0.calls"\n')
        recorder.chmod(0o755)
        environment = {**self.session.environment, "PATH": f"{self.folder}:{os.environ['PATH']}",
                       **(runtime.environment if runtime else {})}
        with tempfile.NamedTemporaryFile(dir=self.folder, delete=False) as errors:
            program = self.session.start("wine", BUILD / name, env=environment, stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL, stderr=errors)
        self.addCleanup(program.wait)
        self.addCleanup(program.kill)
        program.errors = lambda: Path(errors.name).read_bytes().decode()
        return program

    def open_dashboard(self, name="kestrovin-driven.exe"):
        """Starts the program and gives its first view."""
        self.enterContext(Server(ADDRESS, DASHBOARD_PORT))
        self.runtime = Runtime()
        self.program = self.start(name, self.runtime)
        view = self.runtime.next_view()
        self.main = self.session.window("Kestrovin")
        return view

    def handed_over(self):
        calls = self.folder / "xdg-open.calls"
        return calls.read_text().splitlines() if calls.exists() else []

    def quit(self):
        self.session.window("Kestrovin").close()
        self.assertEqual(self.program.wait(PATIENCE), 0)
        self.assertEqual((self.runtime.breaches(), self.runtime.objects_held()), ([], 0))

    def publish_an_installer(self):
        installer = self.folder / "installer.exe"
        subprocess.run(["makensis", "-V1", f"-DOUTPUT={installer}", "tests/e2e/installer.nsi"], check=True)
        self.enterContext(UpdateHost(self.authority)).publish(installer.read_bytes())

    def assert_installed(self):
        [record] = wait_for(lambda: list(self.user_folder.glob("**/Temp/Kestrovin-1.0.2-updater-*/command-line")))
        self.addCleanup(record.unlink)
        self.assertRegex(record.read_text("utf-16-le"), f'{USER}.*Kestrovin-1.0.2-installer.exe" /P /UPDATE$')

    def test_without_a_runtime_the_program_says_so(self):
        remove_stand_in(self.session)
        self.addCleanup(install_stand_in, self.session)
        program = self.start()
        self.assertEqual(program.wait(PATIENCE), 101)
        self.assertEqual(program.errors(), f"{SETUP_FAILED}the WebView2 Runtime was not found, and must be installed or updated\n")

        # Started as from the desktop, it has no standard error to say so on.
        starter = self.session.start("wine", "start", "/wait", "kestrovin-loopback.exe", cwd=BUILD, stderr=subprocess.PIPE)
        self.assertEqual(starter.wait(PATIENCE), 101)
        self.assertNotIn(b"WebView2", starter.stderr.read())

    def test_from_the_start_to_the_installer(self):
        self.publish_an_installer()
        view = self.open_dashboard("kestrovin-loopback-with-panel.exe")
        self.assertEqual(self.main.inner_area()[2:], (1280, 840))
        self.assertIn(str(0xFF12294A), self.session.run("xprop", "-id", self.main.id, "32c", "_NET_WM_ICON"), "the logo's blue")
        script = view.last("AddScriptToExecuteOnDocumentCreated")
        self.assertIn((self.user_folder / "AppData/Roaming" / IDENTIFIER / "install-id").read_text(), script)
        self.assertTrue(view.visit(f"{ORIGIN}/app"))

        key = re.search(r'\)\("(.{20})", window.chrome.webview', script)[1]
        notify = key + '\n1\n{"command":"plugin:notification|notify","arguments":{"options":{"title":"é 😀"}}}'
        self.runtime.order(mood={"source": f"{ORIGIN}/app"})
        self.assertIn('{"value":null}', view.post(f"{ORIGIN}/app", notify))
        self.assertIn("may not use", view.post("https://other.example/", notify))
        self.assertIsNone(view.post(f"{ORIGIN}/app", {"not": "text"}))

        view.open_window(PANEL)
        panel_view = self.runtime.next_view()
        panel = self.session.window("Panel front office")
        wait_for(lambda: "ABOVE" in panel.attribute("_NET_WM_STATE"))
        # Wine leaves room for a frame of its own make, and the window manager then draws a slightly different one.
        for found, docked in zip(panel.outer_area(), (self.session.WIDTH - 400, 0, 400, self.session.HEIGHT)):
            self.assertAlmostEqual(found, docked, delta=8)

        self.assertEqual(self.runtime.calls("CreateEnvironment"), [[rf"C:\users\{USER}\AppData\Local\{IDENTIFIER}\web-view"]])
        for each, window, address in (view, self.main, f"{ORIGIN}/app"), (panel_view, panel, PANEL):
            wait_for(lambda: each.last("put_Bounds") == [0, 0, *window.inner_area()[2:]], "the view to fill its window")
            self.assertEqual(each.calls("Navigate"), [[address]])
            self.assertEqual(each.calls("put_IsVisible"), [[1], [1]], "once it is made, and once it is shown")
            self.assertRegex(each.last("put_UserAgent"), "^Mozilla.* KestrovinApp/desktop$")
            for setting in "AreDevToolsEnabled", "IsStatusBarEnabled", "AreHostObjectsAllowed":
                self.assertEqual(each.last(f"put_{setting}"), 0)

        self.assertEqual(wait_for(self.program.errors), ANNOUNCEMENT)
        self.quit()
        self.assert_installed()

    def test_the_view_follows_its_window_and_runs_on_while_it_is_minimised(self):
        view = self.open_dashboard()
        wait_for(lambda: view.calls("MoveFocus"))
        moves = len(view.calls("NotifyParentWindowPositionChanged"))
        self.session.run("wmctrl", "-i", "-r", self.main.id, "-e", "0,150,160,700,600")
        wait_for(lambda: view.last("put_Bounds") == [0, 0, 700, 600])
        wait_for(lambda: len(view.calls("NotifyParentWindowPositionChanged")) > moves)

        known, focusings = len(view.calls("put_Bounds")), len(view.calls("MoveFocus"))
        self.main.minimise()
        self.assertEqual(self.start().wait(PATIENCE), 0)
        wait_for(lambda: not self.main.is_minimised() and len(view.calls("MoveFocus")) > focusings)
        self.quit()
        self.assertEqual({tuple(area) for [area] in view.calls("put_Bounds")[known - 1:]}, {(0, 0, 700, 600)})
        self.assertNotIn([0], view.calls("put_IsVisible"))

    def test_what_is_refused_does_not_go_out_and_the_runtime_opens_nothing(self):
        view = self.open_dashboard()
        away = "https://other.example"
        self.assertFalse(view.visit(f"{away}/direct#part"))
        self.assertFalse(view.visit(f"{ORIGIN}/redirect", f"{away}/redirected"))
        self.assertFalse(view.visit("ms-settings:display"))
        view.launch("mailto:frame@other.example")
        for address in f"{away}/window", "about:blank#blocked", f"{ORIGIN}/app/tickets":
            view.open_window(address)
        self.assertEqual(view.escaped, [f"{ORIGIN}/redirect"])
        self.assertEqual(view.calls("Navigate"), [[f"{ORIGIN}/app"], [f"{ORIGIN}/app/tickets"]])

        navigation, _ = view.start(f"{away}/frame")
        self.assertEqual(view.request(f"{away}/frame")[:2], (None, 204))
        self.assertIsNone(view.request(f"{away}/another-frame"))
        view.complete(navigation)
        self.assertIsNone(view.request(f"{away}/frame"))
        expected = [f"{away}/{path}" for path in ("direct#part", "frame", "redirected", "window")]
        wait_for(lambda: sorted(self.handed_over()) == expected, expected)
        self.quit()

    def test_look_up_text_waits_until_no_navigation_is_open(self):
        self.open_dashboard()
        self.runtime.order(mood={"source": PANEL})

        def look_up(text):
            self.program.stdin.write(f'["lookup", "{text}"]\n'.encode())
            self.program.stdin.flush()

        look_up("Ayu")
        view = self.runtime.next_view()
        first, _ = view.start(PANEL)
        panel = self.session.window("Panel front office")

        self.assertFalse(view.visit("ftp://other.example/"))
        second, _ = view.start(f"{ORIGIN}/redirect", PANEL)
        view.complete(first)
        view.complete(99)
        self.assertEqual(view.calls("get_Source"), [])
        view.complete(second)
        self.assertIn('{text:"Ayu",', wait_for(lambda: view.calls("ExecuteScript"))[0][0])

        # A request that follows another too closely is dropped, so new texts are offered until one shows the panel.
        panel.close()
        wait_for(lambda: not self.session.windows("Panel front office"))
        refused, _ = view.start("ftp://other.example/")
        rooms = itertools.count()
        wait_for(lambda: self.session.windows("Panel front office") or look_up(f"Room {next(rooms)}"))
        self.runtime.order()
        self.assertEqual(len(view.calls("ExecuteScript")), 1)
        view.complete(refused)
        wait_for(lambda: '{text:"Room ' in view.last("ExecuteScript"))
        self.quit()

    def test_a_view_that_cannot_be_made_fails_the_set_up(self):
        self.enterContext(Server(ADDRESS, DASHBOARD_PORT))
        too_old = "the WebView2 Runtime is too old, and must be installed or updated"
        unwritable = rf"the profile folder C:.*{USER}.*web-view cannot be written: .* \(os error -2147024891\)"
        other = r"WebView2 could not make a view: .* \(os error -21474672\d\d\)"
        steps = [("CreateEnvironment", None), ("CreateCoreWebView2Controller", None), ("AddScriptToExecuteOnDocumentCreated", 0)]
        # The results of the asynchronous calls, where None is one that never comes. Without any, they come at once.
        # The environment's is never a failure: the loader would try again, with a policy's folder that it has freed.
        for mood, results, report in [
            ({"lacking": "ICoreWebView2_22"}, [], too_old),
            ({"failing": {"CreateEnvironment": E_ACCESSDENIED}}, [], unwritable),
            ({}, [0, E_ACCESSDENIED], unwritable),
            ({}, [0, 0, E_FAIL], other),
            ({}, [0, 0, None], other),
            *[({"failing": {call: E_FAIL}}, [], other) for call in [
                "CreateCoreWebView2Controller", "get_CoreWebView2", "put_UserAgent", "add_NewWindowRequested", "Navigate"]],
        ]:
            with self.subTest(mood=mood, results=results):
                runtime = Runtime(**mood, hasty=not results)
                program = self.start(runtime=runtime)
                for (call, view), result in zip(steps, results):
                    wait_for(lambda: runtime.calls(call, view), call)
                    runtime.order(**{"forget" if result is None else "finish": result})
                self.assertEqual(program.wait(PATIENCE), 101)
                self.assertRegex(program.errors(), f"^{SETUP_FAILED}{report}\n$")
                self.assertEqual(runtime.breaches(), [])
                self.assertLessEqual(runtime.objects_held(), 1, "the environment alone")

    def test_a_panel_that_cannot_be_made_costs_a_line(self):
        view = self.open_dashboard()
        self.runtime.order(mood={"lacking": "ICoreWebView2Settings2", "hasty": True})
        view.open_window(PANEL)
        self.assertRegex(wait_for(self.program.errors), r"^\[panel\] could not open: .* must be installed or updated\n$")
        self.assertTrue(view.visit(f"{ORIGIN}/app"))
        self.quit()

    def test_closing_does_not_wait_for_the_panels_controller(self):
        self.open_dashboard().open_window(PANEL)
        wait_for(lambda: len(self.runtime.calls("CreateCoreWebView2Controller")) == 2)
        self.quit()

    def test_closing_does_not_wait_for_the_panels_script(self):
        self.open_dashboard().open_window(PANEL)
        self.runtime.finish("CreateCoreWebView2Controller", count=2)
        wait_for(lambda: self.runtime.calls("AddScriptToExecuteOnDocumentCreated", 1))
        self.quit()

    def test_after_the_browser_has_died_closing_still_installs_the_update(self):
        self.publish_an_installer()
        view = self.open_dashboard("kestrovin-loopback.exe")
        self.assertEqual(wait_for(self.program.errors), ANNOUNCEMENT)
        self.runtime.order(mood={"dead": True})
        self.session.run("wmctrl", "-i", "-r", self.main.id, "-e", "0,150,160,700,600")
        wait_for(lambda: view.last("put_Bounds") == [0, 0, 700, 600])
        self.quit()
        self.assert_installed()

    def test_offline_with_an_untrusted_update_host_and_hanging(self):
        updates = self.enterContext(UpdateHost(Authority(self.session.folder, "untrusted")))
        runtime = Runtime()
        first = self.start(runtime=runtime)
        view = runtime.next_view()
        self.assertRegex(wait_for(first.errors), r"^\[update\] error sending request")
        self.assertEqual(updates.requests, [])

        builtin = "http://foyer.localhost"
        self.assertEqual(view.last("Navigate"), f"{builtin}/index.html")
        self.assertTrue(view.visit(f"{builtin}/index.html"))
        self.assertIn("Tidak ada koneksi", view.request(f"{builtin}/missing").content)
        self.assertEqual(view.request(f"{builtin}/mark-white.svg", "image"),
                         (Path("static/mark-white.svg").read_text(), 200, "OK", "Content-Type: image/svg+xml"))
        foreign = [f"{builtin}.other.example/", f"{builtin}:81/", f"{ORIGIN}/?{builtin}/"]
        for address in foreign:
            view.request(address)
        self.assertEqual((view.escaped, runtime.told("fault")), (foreign, []))

        first.send_signal(signal.SIGSTOP)
        self.assertEqual(self.start().wait(PATIENCE), 0)
        first.kill()
        wait_for(lambda: not self.session.windows("Kestrovin"))
        self.runtime = Runtime(hasty=True)
        self.program = self.start(runtime=self.runtime)
        self.quit()
