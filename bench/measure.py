"""Takes each measurement and its yardstick in turns, and prints the ratios of their medians."""

import base64
import contextlib
import os
import queue
import re
import statistics
import subprocess
import time
from pathlib import Path

from tests.support.build import ADDRESS, BUILD, DASHBOARD_PORT, ORIGIN, UpdateHost
from tests.support.servers import DASHBOARD, Authority, Server
from tests.support.session import PATIENCE, Session

KESTROVIN = [BUILD / "kestrovin-loopback"]
BARE = [BUILD / "bare-window", f"{ORIGIN}/app"]
PACKAGE_SIZE = 64 << 20
# The web engine does its housekeeping in bursts, some a minute apart.
SETTLING_TIME, IDLE_TIME = 4, 60


def family(pid):
    children = " ".join(file.read_text() for file in Path(f"/proc/{pid}/task").glob("*/children"))
    return [pid, *(descendant for child in children.split() for descendant in family(child))]


def bytes_of(pid, file, field):
    return int(re.search(rf"^{field}:\s+(\d+)", Path(f"/proc/{pid}/{file}").read_text(), re.MULTILINE)[1]) * 1024


def processor_time(pid):
    """Seconds for each thread of the process and its descendants."""
    return {file: int(file.read_text().split()[0]) / 1e9
            for member in family(pid) for file in Path(f"/proc/{member}/task").glob("*/schedstat")}


def seconds_for(command, **options):
    start = time.perf_counter()
    subprocess.run(command, check=True, capture_output=True, **options)
    return time.perf_counter() - start


class Bench(contextlib.ExitStack):
    def __init__(self):
        super().__init__()
        self.session = self.enter_context(Session())
        authority = Authority(self.session.folder, "bench")
        self.session.environment.update(SSL_CERT_FILE=str(authority.certificate))
        self.updates = self.enter_context(UpdateHost(authority))

        self.first_scripts = queue.Queue()
        dashboard = self.enter_context(Server(ADDRESS, DASHBOARD_PORT))
        page = DASHBOARD.replace("<script>", "<script>fetch(`/ran?${Date.now()}`);", 1)
        dashboard.routes["/app"] = lambda request: request.reply(page)
        dashboard.routes["/ran"] = lambda request: (self.first_scripts.put(int(request.path[5:]) / 1000), request.reply())

    @contextlib.contextmanager
    def running(self, command):
        launch = time.time()
        program = self.session.start(*command, stderr=subprocess.PIPE, text=True)
        program.start_time = self.first_scripts.get(timeout=PATIENCE) - launch
        yield program
        if command is KESTROVIN:
            self.session.window("Kestrovin").close()
        else:
            program.terminate()
        program.wait(PATIENCE)

    def start_time(self, command):
        with self.running(command) as program:
            return program.start_time

    def memory(self, command):
        with self.running(command) as program:
            time.sleep(SETTLING_TIME)
            return sum(bytes_of(pid, "smaps_rollup", "Pss") for pid in family(program.pid))

    def idle_times(self, *commands):
        with contextlib.ExitStack() as stack:
            pids = [stack.enter_context(self.running(command)).pid for command in commands]
            time.sleep(2 * SETTLING_TIME)
            earlier = [processor_time(pid) for pid in pids]
            time.sleep(IDLE_TIME)
            return [sum(used - before.get(thread, 0) for thread, used in processor_time(pid).items())
                    for pid, before in zip(pids, earlier)]

    def second_and_first_start(self):
        with self.running(KESTROVIN) as program:
            return seconds_for(KESTROVIN, env=self.session.environment), program.start_time

    def verification(self):
        package, key = self.updates.package_file, BUILD / "test-key.pub"
        texts = [base64.b64encode(file.read_bytes()) for file in (key, package.with_suffix(".minisig"))]
        ours = float(subprocess.check_output([BUILD / "time-verification", package, *texts]))
        return ours, seconds_for(["minisign", "-V", "-p", key, "-m", package])

    def own_memory(self, expects_update):
        """The main process's peak and lasting resident size."""
        with self.running(KESTROVIN) as program:
            if expects_update:
                next(line for line in program.stderr if "installs on quit" in line)
            time.sleep(SETTLING_TIME)
            return bytes_of(program.pid, "status", "VmHWM"), bytes_of(program.pid, "status", "VmRSS")


def medians(rounds, measure):
    return [statistics.median(values) for values in zip(*(measure() for _ in range(rounds)))]


def show(what, ours, yardstick, unit, scale):
    print(f"{what:<50}{ours / yardstick:5.2f}   ({ours * scale:.1f} against {yardstick * scale:.1f} {unit})", flush=True)


with Bench() as bench:
    MS, MIB = ("ms", 1000), ("MiB", 2**-20)
    for command in KESTROVIN, BARE:  # Fills the caches, and makes the profile.
        bench.start_time(command)

    show("launch to first script / bare window", *medians(31, lambda: (bench.start_time(KESTROVIN), bench.start_time(BARE))), *MS)
    show("memory of all processes / bare window", *medians(5, lambda: (bench.memory(KESTROVIN), bench.memory(BARE))), *MIB)
    idle, bare_idle, stored_idle = medians(3, lambda: bench.idle_times(KESTROVIN, BARE, [*BARE, "stored"]))
    show("processor time in an idle minute / bare window", idle, bare_idle, *MS)
    show("the same / bare window with a stored profile", idle, stored_idle, *MS)
    show("second start / first start", *medians(11, bench.second_and_first_start), *MS)

    usual_peak, usual = medians(3, lambda: bench.own_memory(expects_update=False))
    # No installer, so that nothing is started at the exit.
    bench.updates.publish(b"--" + os.urandom(PACKAGE_SIZE - 2))
    show("verifying 64 MiB / minisign -V", *medians(21, bench.verification), *MS)
    peak, waiting = medians(3, lambda: bench.own_memory(expects_update=True))
    show("extra memory for an update, peak / its size", peak - usual_peak, PACKAGE_SIZE, *MIB)
    show("extra memory for an update, waiting / its size", waiting - usual, PACKAGE_SIZE, *MIB)
