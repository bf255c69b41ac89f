"""Opens the program on the user's display, or else takes a screenshot of it on a virtual one."""

import argparse
import contextlib
import os
import subprocess
import sys
import time
import urllib.parse
from pathlib import Path

from tests.support.servers import DASHBOARD, Server
from tests.support.session import PATIENCE, Session, program_environment, wait_for


def take_screenshot(executable, file):
    with Session() as session:
        program = session.start(executable, stderr=None)
        wait_for(lambda: session.windows("Kestrovin") or program.poll() is not None, "the window")
        if program.poll() is not None:
            return program.returncode

        # Nothing tells when a stranger's page is ready, so take the first picture that has stood for a while.
        pictures = []
        while len(pictures) < 30 and (len(pictures) < 5 or len(set(pictures[-5:])) > 1):
            time.sleep(0.5)
            session.screenshot(file)
            pictures.append(file.read_bytes())
        print(f"There is no display, so Kestrovin ran on a virtual one. Its screenshot is {file}")
        session.window("Kestrovin").close()
        return program.wait(PATIENCE)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("executable", type=Path)
    parser.add_argument("screenshot", type=Path)
    parser.add_argument("--serve", type=urllib.parse.urlsplit, help="the origin at which to serve the sample dashboard")
    options = parser.parse_args()

    with contextlib.ExitStack() as stack:
        if options.serve:
            server = stack.enter_context(Server(options.serve.hostname, options.serve.port))
            server.fallback = lambda request: request.reply(DASHBOARD)
        if os.environ.get("DISPLAY"):
            return subprocess.call([options.executable], env=program_environment())
        return take_screenshot(options.executable, options.screenshot.resolve())


sys.exit(main())
