import html
import json
import re
import signal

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
            self.daemon = self.session.start("dunst", "-print", "-config", self.home / "dunstrc", stdout=log)
        self.addCleanup(self.daemon.wait)
        self.addCleanup(self.daemon.kill)
        wait_for(lambda: self.session.run("dunstctl", "is-paused") == "false\n", "the notification daemon")

    def shown(self):
        """Titles and bodies as the user reads them: the daemon takes the body as markup."""
        found = re.findall(r"\tsummary: '(.*?)'\n\tbody: '(.*?)'\n\ticon:", (self.home / "shown").read_text(), re.DOTALL)
        return [(title, html.unescape(re.sub("<.*?>", "", body))) for title, body in found]

    def test_a_dashboard_page_shows_its_text_intact(self):
        page = self.open_dashboard()
        self.assertEqual(page.evaluate("atStart.permission"), "granted")
        self.assertEqual(page.evaluate("Notification.permission = 'denied'; Notification.permission"), "granted")
        self.assertEqual(page.evaluate("Notification.requestPermission()"), "granted")

        title, body = "<i>Tamu</i> & \"é\" %s \\ 😀", "<b>a</b> &amp; 'b'\n\u2028 日本語"
        page.evaluate(f"new Notification({json.dumps(title)}, {{body: {json.dumps(body)}}}).close()")
        self.main.minimise()
        page.evaluate("foyer.notification.send('cut 😀'.slice(0, 5), {body: 'a\\0b', data: window}); 0")
        wait_for(lambda: len(self.shown()) == 2)
        self.assertEqual(self.shown(), [(title, body), ("cut \ufffd", "a\ufffdb")])

    def test_options_are_sent_and_none_costs_the_notification(self):
        page = self.open_dashboard()
        sent = page.evaluate("""{
            const sent = [], stringify = JSON.stringify;
            JSON.stringify = (value, ...rest) => (value?.command && sent.push(value.arguments), stringify(value, ...rest));
            new Notification('mixed', {title: 'other', tag: 't', data: {room: 7}, window, count: 1n, toJSON() {},
                                       get broken() { throw 0; }});
            new Notification('deep', {data: JSON.parse('['.repeat(500) + ']'.repeat(500))});
            sent[0] }""")
        self.assertEqual(sent, {"options": {"title": "mixed", "body": "", "tag": "t", "data": {"room": 7}}})
        wait_for(lambda: len(self.shown()) == 2)
        self.assertEqual(self.shown(), [("mixed", ""), ("deep", "")])

    def test_the_close_notice_comes_once(self):
        self.open_dashboard()
        self.quit()
        self.assertEqual([title for title, _ in wait_for(self.shown)], ["Kestrovin ditutup"])
        self.open_dashboard()
        self.quit()
        self.assertEqual(len(self.shown()), 1)

    def test_a_daemon_that_hangs_does_not_keep_or_crash_the_program(self):
        self.open_dashboard()
        self.daemon.send_signal(signal.SIGSTOP)
        self.quit()

    def test_other_pages_windows_and_commands_are_refused(self):
        refusal = "this page may not use that command"
        page = self.open_dashboard("kestrovin-driven")
        for call in ["foyer.clipboard.readText()", "foyer.opener.openUrl({url: 'tel:1'})", "foyer.updater.check()",
                     "foyer.window.close()", "foyer.globalShortcut.register(['F1'], () => {})",
                     "foyer.notification.onAction(() => {})"]:
            self.assertEqual(outcome_of(page, call), refusal, call)

        page.evaluate("open('/app/panel-front-office'); 0")
        self.assertEqual(outcome_of(self.dashboard.page("/app/panel-front-office"), NOTIFY), refusal)
        blob = page.evaluate("URL.createObjectURL(new Blob(['page'], {type: 'text/html'}))")
        for address in blob, "data:text/html,page", "foyer://foyer.localhost/index.html":
            self.order("navigate", address)
            self.assertEqual(outcome_of(self.adopt_main_page(address), NOTIFY), refusal, address)

        self.order("navigate", f"{self.dashboard.origin}/app")
        # Notifications keep their order, so one that got through would come before this one.
        self.dashboard.page("/app").evaluate("new Notification('last'); 0")
        self.assertEqual(wait_for(self.shown), [("last", "")])

    def test_a_command_needs_both_the_key_and_the_dashboards_address(self):
        page = self.open_dashboard("kestrovin-driven")
        key = self.program.stdout.readline().strip()
        for site, claimed_key, title in [(self.elsewhere, key, "another site"), (self.enterContext(Site(ADDRESS)), key, "another port"),
                                         (self.dashboard, key[::-1], "a wrong key"), (self.dashboard, key, "both")]:
            page.evaluate(f"document.body.append(Object.assign(document.createElement('iframe'), {{src: '{site.origin}/frame'}}))")
            frame = site.page("/frame")
            self.assertEqual(frame.evaluate("[typeof foyer, typeof __FOYER_BRIDGE__]"), ["undefined"] * 2)
            command = json.dumps({"command": "plugin:notification|notify", "arguments": {"options": {"title": title}}})
            frame.evaluate(f"prompt({json.dumps([claimed_key, '1', command])}.join('\\n'), 'foyer-message')")
        self.assertEqual(wait_for(self.shown), [("both", "")])

    def test_a_page_that_spies_on_the_bridge_does_not_see_the_key(self):
        page = self.open_dashboard("kestrovin-driven")
        seen = page.evaluate("""(async () => {
            let seen = __FOYER_BRIDGE__.send + foyer.send;
            const spy = (owner, name, original = owner[name]) => owner[name] = function (...values) {
                seen += [this, ...values].filter(value => Object(value) instanceof String);
                return Reflect.apply(original, this, values);
            };
            spy(window, 'prompt'); spy(Function.prototype, 'call'); spy(Function.prototype, 'apply');
            spy(JSON, 'stringify'); spy(String.prototype, 'replace'); spy(String.prototype, 'concat');
            await Notification.requestPermission();
            return seen;
        })()""")
        self.assertIn("request_permission", seen)
        self.assertNotIn(self.program.stdout.readline().strip(), seen)


class WithoutDaemon(ProgramTest):
    def test_nothing_that_a_page_sends_does_harm(self):
        page = self.open_dashboard()
        self.assertEqual(outcome_of(page, NOTIFY), "admitted")
        notify = "foyer.send('plugin:notification|notify', %s)"
        for call in ["foyer.send(7)", notify % "null", notify % "{options: {title: {}}}",
                     notify % "JSON.parse('['.repeat(500) + ']'.repeat(500))"]:
            self.assertNotEqual(outcome_of(page, call), "admitted", call)
        outcome_of(page, notify % "{options: {body: 'x'.repeat(5e6)}}")  # Either will do, as long as it settles.
        page.evaluate("for (const text of ['', '\\n', '\\n1\\n{', '\\ud800']) prompt(text, 'foyer-message')")
        self.assertEqual(page.evaluate("Notification.requestPermission()"), "granted")
        self.quit()
