"""Web servers on loopback."""

import contextlib
import http.server
import json
import queue
import socket
import ssl
import subprocess
import threading
import urllib.parse
from pathlib import Path

from tests.support.session import PATIENCE, wait_for

DASHBOARD = (Path(__file__).parent / "dashboard.html").read_text()
AGENT = (Path(__file__).parent / "agent.js").read_text()


class Request(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.route = urllib.parse.urlsplit(self.path).path
        self.server.requests.append(self)
        self.server.routes.get(self.route, self.server.fallback)(self)

    def do_POST(self):
        self.body = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
        self.do_GET()

    def reply(self, body=b"", status=200, **headers):
        """Header names are written with underscores."""
        body = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        defaults = {"Content_Type": "text/html; charset=utf-8", "Content_Length": len(body), "Access_Control_Allow_Origin": "*"}
        for name, value in {**defaults, **headers}.items():
            self.send_header(name.replace("_", "-"), value)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


class Server(http.server.ThreadingHTTPServer):
    """Answers with routes[path](request), and remembers every request."""

    request_queue_size = 64

    def __init__(self, host="127.0.0.1", port=0, certificate=None):
        super().__init__((host, port), Request)
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate)
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
        self.origin = f"{'https' if certificate else 'http'}://{host}:{self.server_address[1]}"
        self.routes, self.requests, self.closing = {}, [], threading.Event()
        threading.Thread(target=self.serve_forever, args=[0.02], daemon=True).start()

    def server_bind(self):
        # The inherited one would ask a name server about the address.
        http.server.socketserver.TCPServer.server_bind(self)

    def fallback(self, request):
        request.reply(status=404)

    def handle_error(self, *_):
        """Clients hang up whenever they like."""

    def requests_for(self, route):
        return [request for request in self.requests if request.route == route]

    def __exit__(self, *_):
        self.closing.set()
        self.shutdown()
        self.server_close()


class Site(Server):
    """Serves the sample dashboard under every path, with an agent in it through which a test can act as the page."""

    def __init__(self, *arguments):
        super().__init__(*arguments)
        self.agent = f"({AGENT})({json.dumps(self.origin)})"
        self.routes["/agent"] = self._serve_agent
        self._pages, self._unclaimed = {}, []

    def fallback(self, request):
        request.reply(f"{DASHBOARD}<script>{self.agent}</script>")

    def _serve_agent(self, request):
        page = self._pages.get(request.body["page"])
        if page:
            page.outcomes.put(request.body)
        else:
            page = self._pages[request.body["page"]] = Page(request.body["address"])
            self._unclaimed.append(page)
        request.reply(page.scripts.get())

    def page(self, ending):
        """Waits for a document that no earlier call has given, with an address that ends like this."""
        page = wait_for(lambda: [page for page in self._unclaimed if page.address.endswith(ending)], f"the page {ending}")[0]
        self._unclaimed.remove(page)
        return page


class Page:
    """One document. Once it has been replaced, it answers no more."""

    def __init__(self, address):
        self.address, self.scripts, self.outcomes = address, queue.Queue(), queue.Queue()

    def evaluate(self, script):
        """The script's value, awaited."""
        self.scripts.put(script)
        outcome = self.outcomes.get(timeout=PATIENCE)
        if "error" in outcome:
            raise AssertionError(outcome["error"])
        return outcome.get("value")

    def leave(self, script):
        """Runs a script after which the document is not expected to answer."""
        self.scripts.put(script)


@contextlib.contextmanager
def silent_port(host="127.0.0.1", port=0):
    """A port that neither accepts nor refuses, because its queue is full."""
    with socket.create_server((host, port), backlog=0) as listener, socket.create_connection(listener.getsockname()):
        yield listener.getsockname()[1]


class Authority:
    """A certificate authority, made on the spot."""

    NEW_KEY = ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"]

    def __init__(self, folder, name):
        self.folder, self.key, self.certificate = folder, folder / f"{name}.key", folder / f"{name}.pem"
        subprocess.run([*self.NEW_KEY, "-subj", f"/CN={name}", "-keyout", self.key, "-out", self.certificate],
                       check=True, capture_output=True)

    def issue(self, address):
        """A file with a key and its certificate for an IP address, which Wine only finds among the DNS names."""
        path = self.folder / f"{self.certificate.stem}-{address}.pem"
        path.write_bytes(subprocess.run(
            [*self.NEW_KEY, "-CA", self.certificate, "-CAkey", self.key, "-subj", f"/CN={address}", "-keyout", "-",
             "-addext", f"subjectAltName=IP:{address},DNS:{address}", "-addext", "basicConstraints=CA:FALSE"],
            check=True, capture_output=True).stdout)
        return path
