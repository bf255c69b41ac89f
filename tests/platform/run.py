"""Runs the checks of a native platform layer, with a desktop and the servers that they need."""

import gzip
import socket
import subprocess
import unittest

from tests.support.build import BUILD
from tests.support.servers import Authority, Server, silent_port
from tests.support.session import Session
from tests.support.wine import WineSession

ON_WINDOWS = (BUILD / "platform-tests.exe").exists()

CHUNKED = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
CHUNKS = b"\r\n4\r\ntext\r\n0\r\n"
PADDING = b"Padding: %s\r\n" % (b"x" * 1000) * 280

ROUTES = {
    "/echo": lambda request: request.reply(f"{request.requestline}\n{request.headers}"),
    "/large": lambda request: request.reply(b"x" * 1_000_000),
    "/moved": lambda request: request.reply(status=302, Location="/echo"),
    "/compressed": lambda request: request.reply(gzip.compress(b"text"), Content_Encoding="gzip"),
    "/odd-length": lambda request: request.reply(b"text", Content_Length="many"),
    "/cut": lambda request: request.reply(b"text", Content_Length=999),
    "/no-content": lambda request: request.reply(status=204, Content_Length=999),
    "/chunked-with-length": lambda request: request.wfile.write(CHUNKED + b"Content-Length: 999\r\n" + CHUNKS + b"\r\n"),
    "/long-head": lambda request: request.wfile.write(CHUNKED + PADDING + CHUNKS + b"\r\n"),
    "/long-trailers": lambda request: request.wfile.write(CHUNKED + CHUNKS + PADDING + b"\r\n"),
    "/silent": lambda request: request.server.closing.wait(),
}


class Platform(unittest.TestCase):
    def serve(self, certificate=None):
        server = self.enterContext(Server(certificate=certificate))
        server.routes.update(ROUTES)
        return server.origin

    def test_native_layer(self):
        session = self.enterContext(WineSession() if ON_WINDOWS else Session())
        trusted, untrusted = Authority(session.folder, "trusted"), Authority(session.folder, "untrusted")
        unused = self.enterContext(socket.socket())
        unused.bind(("127.0.0.1", 0))
        peers = {
            "PEER_PLAIN": self.serve(),
            "PEER_TRUSTED": self.serve(trusted.issue("127.0.0.1")),
            "PEER_MISNAMED": self.serve(trusted.issue("127.0.0.2")),
            "PEER_UNTRUSTED": self.serve(untrusted.issue("127.0.0.1")),
            "PEER_REFUSING": f"http://127.0.0.1:{unused.getsockname()[1]}",
            "PEER_SILENT": f"http://127.0.0.1:{self.enterContext(silent_port())}",
        }
        if ON_WINDOWS:
            session.trust(trusted)
            session.call("platform-tests.exe", **peers)
        else:
            environment = {**session.environment, **peers, "SSL_CERT_FILE": str(trusted.certificate)}
            subprocess.run([BUILD / "platform-tests"], env=environment, check=True)
