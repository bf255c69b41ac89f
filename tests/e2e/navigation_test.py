import json

from tests.e2e.harness import ProgramTest
from tests.support.session import wait_for


class Navigation(ProgramTest):
    def expect_hand_over(self, address):
        wait_for(lambda: self.calls_of("xdg-open")[-1:] == [[address]], f"the hand-over of {address}")

    def test_other_addresses_go_to_the_system_unrequested_and_the_page_stays(self):
        page = self.open_dashboard()
        away = self.elsewhere.origin
        self.dashboard.routes["/redirect"] = lambda request: request.reply(status=302, Location=f"{away}/redirected")
        page.evaluate("location = 'ftp://127.0.0.1/'; open('ftp://127.0.0.1/'); open(); 0")
        cases = [
            (f"location = '{away}/direct'", f"{away}/direct"),
            ("location = '/redirect'", f"{away}/redirected"),
            (f"open('{away}/window')", f"{away}/window"),
            ("location = 'whatsapp://send?text=a'", "whatsapp://send?text=a"),
            ("location = " + json.dumps('tel:1" --flag "$(x)'), "tel:1%22%20--flag%20%22$(x)"),
        ]
        for script, address in cases:
            page.evaluate(f"{script}; 0")
            self.expect_hand_over(address)
        self.click(self.main, page, "mail")
        self.expect_hand_over("mailto:guest@elsewhere.example")

        self.assertEqual(page.evaluate("location.pathname"), "/app")
        self.assertEqual(len(self.calls_of("xdg-open")), len(cases) + 1)
        self.assertEqual(self.elsewhere.requests, [])

    def test_dashboard_pages_that_ask_for_a_new_window_load_in_the_main_one(self):
        page = self.open_dashboard()
        self.click(self.main, page, "new-tab")
        self.dashboard.page("/app/tickets").leave("open('/app/panel-front-office')")
        self.assertIn("native", self.dashboard.page("/app/panel-front-office").evaluate("atStart"))
        self.assertEqual(len(self.session.run("wmctrl", "-l").splitlines()), 1)

    def test_frames_from_other_sites_load_unasked(self):
        page = self.open_dashboard()
        page.evaluate(f"document.body.append(Object.assign(document.createElement('iframe'), {{src: '{self.elsewhere.origin}/a'}}))")
        self.elsewhere.page("/a").leave("location = '/b'")
        self.elsewhere.page("/b")
        self.assertEqual(self.calls_of("xdg-open"), [])
