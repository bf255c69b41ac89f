import threading

from tests.e2e.harness import ProgramTest
from tests.support.session import wait_for

TITLE, PATH = "Panel front office", "/app/panel-front-office"


class Panel(ProgramTest):
    def is_shown(self):
        return bool(self.session.windows(TITLE))

    def request(self, ask, until):
        """A request that follows another too closely is dropped, so the page lets that time pass first."""
        self.page.evaluate("new Promise(resolve => setTimeout(resolve, 350))")
        ask()
        wait_for(until)

    def ask(self):
        self.page.evaluate(f"open('{PATH}'); 0")

    def assert_docked(self):
        area = (self.session.WIDTH - 400, 0, 400, self.session.HEIGHT)
        wait_for(lambda: self.session.window(TITLE).outer_area() == area, "the panel to dock")

    def test_it_docks_toggles_and_goes_with_the_main_window(self):
        self.page = self.open_dashboard("kestrovin-loopback-with-panel")
        self.click(self.main, self.page, "panel")
        panel = self.dashboard.page(PATH)
        self.assert_docked()
        window = self.session.window(TITLE)
        self.assertIn("ABOVE", window.attribute("_NET_WM_STATE"))
        self.assertEqual(panel.evaluate("[atStart.panel, window.__KV_NATIVE__]"),
                         [{"platform": "windows", "shell": "foyer", "shortcut": None}, None])

        self.session.run("wmctrl", "-i", "-r", window.id, "-e", "0,50,60,500,600")
        wait_for(lambda: window.inner_area()[2:] == (500, 600))
        self.request(self.ask, until=lambda: not self.is_shown())
        self.request(self.ask, until=self.is_shown)
        self.assert_docked()

        window.close()
        wait_for(lambda: not self.is_shown())
        self.request(self.ask, until=self.is_shown)
        self.click(window, panel, "new-tab")
        self.assertIn("native", self.dashboard.page("/app/tickets").evaluate("atStart"))
        wait_for(self.main.is_active)
        self.assertEqual(len(self.dashboard.requests_for(PATH)), 1)
        self.quit()

    def test_look_up_text_reaches_the_page_once(self):
        self.page = self.open_dashboard("kestrovin-driven")
        may_load = threading.Event()
        self.dashboard.routes[PATH] = lambda request: may_load.wait() and self.dashboard.fallback(request)
        texts = ["\"'\\\n\t\x1f é 😀 \u2028 </script>", "after a refused navigation", "while minimised"]

        self.request(lambda: self.order("lookup", texts[0]), until=self.is_shown)
        may_load.set()
        panel = self.dashboard.page(PATH)
        wait_for(lambda: panel.evaluate("lookups") == texts[:1])

        panel.evaluate(f"history.pushState(null, '', '?guest'); location = '{self.elsewhere.origin}'; 0")
        wait_for(lambda: self.calls_of("xdg-open"))
        self.request(lambda: self.order("lookup", texts[1]), until=lambda: panel.evaluate("lookups") == texts[:2])

        window = self.session.window(TITLE)
        window.minimise()
        self.request(lambda: self.order("lookup", texts[2]), until=lambda: panel.evaluate("lookups") == texts)
        wait_for(lambda: not window.is_minimised())
        self.assert_docked()

        panel.leave("location.reload()")
        reloaded = self.dashboard.page("?guest")
        self.request(lambda: self.order("lookup", "last"), until=lambda: reloaded.evaluate("lookups") == ["last"])
