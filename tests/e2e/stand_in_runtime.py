"""The test's end of stand_in_runtime.cpp. It plays the browser: what a navigation raises, and what goes out."""

import collections
import fnmatch
import itertools
import json
import re
import socket
import threading

from tests.support.build import BUILD
from tests.support.session import PATIENCE, wait_for

E_FAIL, E_ACCESSDENIED = 0x80004005 - (1 << 32), 0x80070005 - (1 << 32)
PREPARATION = "add_|Add|put_UserAgent|put_.*(Enabled|Allowed)"

Response = collections.namedtuple("Response", "content status reason headers")

# The loader heeds only the machine's policy in an elevated process, which under Wine every process is.
POLICY = r"HKLM\Software\Policies\Microsoft\Edge\WebView2\BrowserExecutableFolder"


def install_stand_in(session):
    session.run("wine", "reg", "add", POLICY, "/v", "*", "/d", f"Z:{BUILD}/stand-in-runtime".replace("/", "\\"), "/f")


def remove_stand_in(session):
    session.run("wine", "reg", "delete", POLICY, "/f")


class Runtime:
    """For one run of the program. Its mood is described in the other half."""

    def __init__(self, **mood):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.environment = {"STAND_IN_PORT": str(self.listener.getsockname()[1])}
        self.news, self.views = [], []
        self._reader = threading.Thread(target=self._read, args=[{"failing": {}, **mood}], daemon=True)
        self._reader.start()

    def _read(self, mood):
        with self.listener:
            self._connection = self.listener.accept()[0]
        with self._connection, self._connection.makefile(encoding="utf-8") as lines:
            self._send(mood)
            for line in lines:
                self.news.append(json.loads(line))

    def _send(self, order):
        self._connection.sendall(json.dumps(order).encode() + b"\n")

    def told(self, kind):
        return [news[kind] for news in self.news if kind in news]

    def calls(self, name, view=None):
        """The arguments of each."""
        return [news["arguments"] for news in self.news if news.get("call") == name and news["view"] == view]

    def order(self, **order):
        """Gives the calls that the program made meanwhile, as their arguments by name."""
        known = len(self.news)
        self._send(order)
        wait_for(lambda: {"done": True} in self.news[known:], order)
        news = itertools.takewhile(lambda news: "done" not in news, self.news[known:])
        return {call["call"]: call["arguments"] for call in news if "call" in call}

    def finish(self, call, result=0, view=None, count=1):
        """Completes an asynchronous call, once the program has made it and has had the chance to run ahead."""
        wait_for(lambda: len(self.calls(call, view)) == count, call)
        self.order()
        assert not self.calls("Navigate", len(self.views)), f"the first page did not wait for {call}"
        self.order(finish=result)

    def next_view(self):
        """Completes the making of a view, and gives it when it has been told to navigate."""
        number = len(self.views)
        if number == 0:
            self.finish("CreateEnvironment")
        self.finish("CreateCoreWebView2Controller", count=number + 1)
        self.finish("AddScriptToExecuteOnDocumentCreated", view=number)
        wait_for(lambda: self.calls("Navigate", number))
        self.views.append(View(self, number))
        return self.views[-1]

    def breaches(self):
        """Everything that the program did wrong, once it has ended."""
        self._reader.join(PATIENCE)
        assert not self._reader.is_alive(), "the program has not ended"
        found = self.told("fault")
        for view in self.told("open"):
            names = [news["call"] for news in self.news if news.get("view") == view]

            def since(name):
                return names[names.index(name):] if name in names else []

            found += [f"{name} came too late for the first page" for name in since("Navigate") if re.match(PREPARATION, name)]
            if not since("Close"):
                found.append(f"view {view} was not closed")
            if view in self.told("closing") and "put_Cancel" not in since("Close"):
                found.append(f"view {view} let a navigation through while it was closing")
        return found

    def objects_held(self):
        return self.told("held")[-1] if self.told("held") else 0


class View:
    def __init__(self, runtime, number):
        self.runtime, self.number, self._ids = runtime, number, itertools.count(1)
        #: What has left the program: requests, popups and other programs.
        self.escaped = []

    def calls(self, name):
        return self.runtime.calls(name, self.number)

    def last(self, name):
        """The first argument of the latest such call."""
        return self.calls(name)[-1][0]

    def _raise(self, event, **facts):
        return self.runtime.order(**{"raise": event, "view": self.number, "facts": facts})

    def request(self, address, context="document"):
        """The program's response. Without one, the request goes out."""
        address = address.split("#")[0]
        filters = self.calls("AddWebResourceRequestedFilterWithRequestSourceKinds")
        if any(fnmatch.fnmatchcase(address, pattern) and wanted in ("all", context) and sources == "pages"
               for pattern, wanted, sources in filters):
            calls = self._raise("WebResourceRequested", get_Uri=address)
            if "put_Response" in calls:
                return Response(*calls["CreateWebResourceResponse"][:4])
        self.escaped.append(address)

    def start(self, *addresses):
        """Starts a navigation that is redirected along the addresses, and gives its id and whether it was cancelled."""
        navigation = next(self._ids)
        for address in addresses:
            calls = self._raise("NavigationStarting", get_Uri=address, get_NavigationId=navigation)
            if address.startswith("http"):
                self.request(address)  # cancelled or not
            else:
                self.launch(address)
        return navigation, calls.get("put_Cancel") == [1]

    def complete(self, navigation):
        return self._raise("NavigationCompleted", get_NavigationId=navigation)

    def visit(self, *addresses):
        """Whether the navigation was let through."""
        navigation, cancelled = self.start(*addresses)
        self.complete(navigation)
        return not cancelled

    def launch(self, address):
        if self._raise("LaunchingExternalUriScheme").get("put_Cancel") != [1]:
            self.escaped.append(address)

    def open_window(self, address):
        if self._raise("NewWindowRequested", get_Uri=address).get("put_Handled") != [1]:
            self.escaped.append(address)

    def post(self, sender, message):
        """The script with which the program answers, if it does."""
        return self._raise("WebMessageReceived", get_Source=sender, TryGetWebMessageAsString=message).get("ExecuteScript", [None])[0]
