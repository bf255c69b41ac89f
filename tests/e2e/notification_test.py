import html
import json
import re

from tests.e2e.harness import ProgramTest
from tests.support.build import ADDRESS
from tests.support.servers import Site
from tests.support.session import wait_for

NOTIFY = "foyer.send('plugin:notification|notify', {options: {title: 'refused'}})"


def outcome_of(page, call):
    return page.evaluate(f"{call}.then(() => 'admitted', error => error.message)")


class WithDaemon(ProgramTest):
    def setUp(self):
        super().setUp()
        (self.home / "dunstrc").write_text("[global]\nmarkup = full\n")
        with open(self.home / "shown", "w") as log:
            daemon = self.session.start("dunst", "-print", "-config", self.home / "dunstrc", stdout=log)
        self.addCleanup(daemon.wait)
        self.addCleanup(daemon.terminate)
        wait_for(lambda: self.session.run("dunstctl", "is-paused") == "false\n", "the notification daemon")

    def shown(self):
        """Titles and bodies as the user reads them: the daemon takes the body as markup."""
        found = re.findall(r"\tsummary: '(.*?)'\n\tbody: '(.*?)'\n\ticon:", (self.home / "shown").read_text(), re.DOTALL)
        return [(title, html.unescape(re.sub("<.*?>", "", body))) for title, body in found]

    def assert_nothing_was_shown(self, page):
        """Notifications keep their order, so any earlier one would come before this one."""
        page.evaluate("new Notification('last'); 0")
        self.assertEqual(wait_for(self.shown), [("last", "")])

    def test_a_dashboard_page_shows_its_text_intact(self):
        page = self.open_dashboard()
        self.assertEqual(page.evaluate("atStart.permission"), "granted")
        self.assertEqual(page.evaluate("Notification.permission = 'denied'; Notification.permission"), "granted")
        self.assertEqual(page.evaluate("Notification.requestPermission()"), "granted")

        title, body = "<i>Tamu</i> & \"é\" %s \\ 😀", "<b>a</b> &amp; 'b'\n\u2028 日本語"
        page.evaluate(f"new Notification({json.dumps(title)}, {{body: {json.dumps(body)}}}).close()")
        page.evaluate("foyer.notification.send('cut 😀'.slice(0, 5), {body: 'a\\0b'}); 0")
        wait_for(lambda: len(self.shown()) == 2)
        self.assertEqual(self.shown(), [(title, body), ("cut \ufffd", "a\ufffdb")])

    def test_the_close_notice_comes_once(self):
        self.open_dashboard()
        self.quit()
        self.assertEqual([title for title, _ in wait_for(self.shown)], ["Kestrovin ditutup"])
        self.open_dashboard()
        self.quit()
        self.assertEqual(len(self.shown()), 1)

    def test_other_pages_windows_and_commands_are_refused(self):
        refusal = "this page may not use that command"
        page = self.open_dashboard("kestrovin-driven")
        for call in ["foyer.clipboard.readText()", "foyer.opener.openUrl({url: 'tel:1'})", "foyer.updater.check()",
                     "foyer.window.close()", "foyer.globalShortcut.register(['F1'], () => {})",
                     "foyer.notification.onAction(() => {})"]:
            self.assertEqual(outcome_of(page, call), refusal, call)

        page.evaluate("open('/app/panel-front-office'); 0")
        self.assertEqual(outcome_of(self.dashboard.page("/app/panel-front-office"), NOTIFY), refusal)
        for address in "data:text/html,page", "foyer://foyer.localhost/index.html":
            self.order("navigate", address)
            self.assertEqual(outcome_of(self.adopt_main_page(address), NOTIFY), refusal, address)

        self.order("navigate", f"{self.dashboard.origin}/app")
        self.assert_nothing_was_shown(self.dashboard.page("/app"))

    def test_neither_a_frame_nor_a_page_gets_at_the_key(self):
        page = self.open_dashboard()
        other_port = self.enterContext(Site(ADDRESS))
        forged = "key\n1\n" + json.dumps({"command": "plugin:notification|notify", "arguments": {"options": {}}})
        for site in self.elsewhere, other_port, self.dashboard:
            page.evaluate(f"document.body.append(Object.assign(document.createElement('iframe'), {{src: '{site.origin}/frame'}}))")
            frame = site.page("/frame")
            self.assertEqual(frame.evaluate("[typeof foyer, typeof __FOYER_BRIDGE__]"), ["undefined"] * 2)
            frame.evaluate(f"prompt({json.dumps(forged)}, 'foyer-message')")

        seen = page.evaluate("""(async () => {
            let seen = __FOYER_BRIDGE__.send + foyer.send;
            const spy = (owner, name, original = owner[name]) => owner[name] = function (...values) {
                seen += values.filter(value => typeof value === 'string');
                return Reflect.apply(original, this, values);
            };
            spy(window, 'prompt'); spy(Function.prototype, 'call'); spy(Function.prototype, 'apply');
            spy(JSON, 'stringify'); spy(String.prototype, 'replace'); spy(String.prototype, 'concat');
            await Notification.requestPermission();
            return seen;
        })()""")
        self.assertNotRegex(seen, r"\S{20}\n\d+\n|\(\"\S{20}\",")
        self.assert_nothing_was_shown(page)


class WithoutDaemon(ProgramTest):
    def test_nothing_that_a_page_sends_does_harm(self):
        page = self.open_dashboard()
        self.assertEqual(outcome_of(page, NOTIFY), "admitted")
        notify = "foyer.send('plugin:notification|notify', %s)"
        for call in ["foyer.send(7)", notify % "null", notify % "{options: {title: {}}}",
                     notify % "JSON.parse('['.repeat(500) + ']'.repeat(500))",
                     notify % "{options: {body: 'x'.repeat(5e6)}}"]:
            self.assertNotEqual(outcome_of(page, call), "admitted", call)
        page.evaluate("for (const text of ['', '\\n', '\\n1\\n{', '\\ud800']) prompt(text, 'foyer-message')")
        self.assertEqual(page.evaluate("Notification.requestPermission()"), "granted")
        self.quit()
