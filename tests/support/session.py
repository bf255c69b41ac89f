"""A private desktop session: a virtual display with a window manager, and a message bus."""

import contextlib
import os
import re
import select
import subprocess
import tempfile
import time
from pathlib import Path

PATIENCE = 60

# No service is started on demand, so a notification daemon is there only when a test runs one.
BUS_CONFIGURATION = """<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><policy context="default">
<allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy></busconfig>"""


def wait_for(condition, what=None):
    """Gives the first true value of condition()."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()):
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what or condition}")
        time.sleep(0.02)
    return value


def program_environment():
    # The web engine's sandbox refuses to run for root.
    return {**os.environ, **({"QTWEBENGINE_DISABLE_SANDBOX": "1"} if os.geteuid() == 0 else {})}


class Session(contextlib.ExitStack):
    WIDTH, HEIGHT = 1600, 1000

    def __init__(self):
        super().__init__()
        self.folder = Path(self.enter_context(tempfile.TemporaryDirectory(prefix="kestrovin-", ignore_cleanup_errors=True)))
        inherited = {name: value for name, value in program_environment().items()
                     if not re.search("^(XDG|QT|WAYLAND|WINE)_|_proxy$", name, re.IGNORECASE)}
        self.environment = {**inherited, "HOME": str(self.folder), "XDG_RUNTIME_DIR": str(self.folder), "LC_ALL": "C.UTF-8"}

    def __enter__(self):
        with contextlib.ExitStack() as on_failure:
            on_failure.push(self)
            size = f"{self.WIDTH}x{self.HEIGHT}x24"
            self.environment["DISPLAY"] = ":" + self._first_line("Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", size)
            (self.folder / "bus.conf").write_text(BUS_CONFIGURATION)
            self.environment["DBUS_SESSION_BUS_ADDRESS"] = self._first_line(
                "dbus-daemon", "--print-address", "--config-file", self.folder / "bus.conf")
            self._first_line("openbox", "--startup", "echo ready")
            on_failure.pop_all()
        return self

    def start(self, *command, **options):
        """Starts a process that ends with the session at the latest."""
        options = {"env": self.environment, "stdin": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, **options}
        process = self.enter_context(subprocess.Popen(command, **options))
        self.callback(process.terminate)
        return process

    def _first_line(self, *command):
        output = self.start(*command, stdout=subprocess.PIPE, text=True).stdout
        if not select.select([output], [], [], PATIENCE)[0]:
            raise AssertionError(f"{command[0]} did not start")
        return output.readline().strip()

    def run(self, *command):
        """What the command prints, whether or not it succeeds."""
        return subprocess.run(map(str, command), env=self.environment, capture_output=True, text=True, timeout=PATIENCE).stdout

    def windows(self, title):
        """The windows on screen or minimised that have this title."""
        rows = (line.split(None, 3) for line in self.run("wmctrl", "-l").splitlines())
        return [Window(self, row[0]) for row in rows if row[3:] == [title]]

    def window(self, title):
        return wait_for(lambda: self.windows(title), f'the window "{title}"')[0]

    def screenshot(self, path):
        subprocess.run(["scrot", "--overwrite", path], env=self.environment, check=True)


class Window:
    def __init__(self, session, identifier):
        self.session, self.id = session, identifier

    def attribute(self, name):
        return self.session.run("xprop", "-notype", "-id", self.id, name)

    def inner_area(self):
        """Left, top, width and height."""
        details = self.session.run("xwininfo", "-id", self.id)
        return tuple(map(int, re.findall(r"(?:Absolute upper-left .|Width|Height): +(-?\d+)", details)))

    def outer_area(self):
        x, y, width, height = self.inner_area()
        left, right, top, bottom = map(int, re.findall(r"\d+", self.attribute("_NET_FRAME_EXTENTS")))
        return x - left, y - top, width + left + right, height + top + bottom

    def is_minimised(self):
        return "HIDDEN" in self.attribute("_NET_WM_STATE")

    def is_active(self):
        return self.session.run("xdotool", "getactivewindow").strip() == str(int(self.id, 16))

    def minimise(self):
        self.session.run("xdotool", "windowminimize", self.id)
        wait_for(self.is_minimised)

    def close(self):
        self.session.run("wmctrl", "-i", "-c", self.id)
