#!/usr/bin/env python3
"""The play command in a terminal, left the way a player leaves it.

Each run starts `bash tools/play.sh` in a pseudo-terminal of its own, waits
for the game's window, then types Ctrl+C (or closes the terminal): the
command must end within a few seconds, and soon after no process of the run
may be left: not the game, not Wine beside it, not the timeout around it,
not Wine's server and services, and with --headless not the command's own
X server either. A run left alone still ends, just as whole, at the time
limit that the tests' runs of Wine have. A run's processes are told by
their environment, which names the run's temporary folder (HOME and the
Wine prefix, a copy of the shared one); only those are ever killed.

The play command sets up and builds first; it finds everything done when the
build under test is its own build folder (the test command builds before it
tests), and the test is skipped otherwise rather than start a build of its
own.

Usage: play_interrupt_test.py <repo root> <build folder under test>
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# Bounds, generous for a busy machine: the set-up and build checks and
# Wine's start until the window shows; the end after Ctrl+C (Wine's
# termination, or the kill 5 s after it); the end of Wine's server and
# services once their last program has gone.
WINDOW_WAIT_S = 120
END_WAIT_S = 15
LEFTOVER_WAIT_S = 30
INTERRUPTED = 128 + signal.SIGINT  # what a shell shows for a Ctrl+C
HUNG_UP = 128 + signal.SIGHUP
TIMED_OUT = 124  # timeout(1)'s own
# The time limit of a run that is not stopped: long enough for the window to
# show on a busy machine.
LIMIT_S = 30

failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail else ""))
    if not ok:
        failures += 1


def run_processes(tmp):
    """Process id -> command line of every live process whose environment
    names the run's folder."""
    found = {}
    mark = tmp.encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                if mark not in f.read():
                    continue
            with open(f"/proc/{name}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue  # gone meanwhile, or a zombie
        found[int(name)] = [a.decode(errors="replace") for a in args if a]
    return found


def describe(procs):
    return ", ".join(f"{pid} {' '.join(args)[:60]}" for pid, args in sorted(procs.items()))


def status_text(status):
    return f"killed by signal {-status}" if status < 0 else f"exit status {status}"


def window_on(display):
    r = subprocess.run(["xdotool", "search", "--name", "^Quellwick$"],
                       env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
    return r.stdout.strip()


def own_display(tmp):
    """The display of the X server that the command started itself."""
    for args in run_processes(tmp).values():
        if args and os.path.basename(args[0]) == "Xvfb" and len(args) > 1:
            return args[1]
    return None


class Terminal:
    """The play command on a pseudo-terminal: its output is gathered, and
    typed keys reach it as from a keyboard."""

    def __init__(self, argv, env):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        self.status = None

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while self.fd is not None and time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, min(0.1, end - time.monotonic())))
            if ready:
                try:
                    self.output += os.read(self.fd, 65536)
                except OSError:  # the terminal has no one left on it
                    time.sleep(max(0.0, min(0.1, end - time.monotonic())))

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status is not None

    def wait_end(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.ended():
                return True
            if self.fd is not None:
                self.pump(0.1)
            else:
                time.sleep(0.1)
        return self.ended()

    def type(self, keys):
        os.write(self.fd, keys)

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def end_leftovers(tmp, prefix):
    """Ends whatever a run left: Wine's server of the run's prefix, then any
    process of the run still there."""
    subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    for pid in run_processes(tmp):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def wait_gone(tmp, seconds):
    end = time.monotonic() + seconds
    while True:
        left = run_processes(tmp)
        if not left or time.monotonic() >= end:
            return left
        time.sleep(0.2)


def play(root, tmp, prefix, what, display, leave):
    """One run of the play command: on $display, or with --headless when
    none is given; left by typing Ctrl+C, by closing the terminal, or not at
    all, under a time limit as the tests' runs are."""
    env = dict(os.environ, HOME=f"{tmp}/home", QW_WINEPREFIX=prefix)
    env.pop("DISPLAY", None)
    env.pop("QW_RUN_TIMEOUT", None)
    if leave == "time limit":
        env["QW_RUN_TIMEOUT"] = str(LIMIT_S)
    argv = ["bash", f"{root}/tools/play.sh"]
    if display:
        env["DISPLAY"] = display
    else:
        argv.append("--headless")
    term = Terminal(argv, env)
    try:
        start = time.monotonic()
        window = ""
        while not window and time.monotonic() - start < WINDOW_WAIT_S and not term.ended():
            term.pump(0.5)
            shown_on = display or own_display(tmp)
            window = window_on(shown_on) if shown_on else ""
        check(f"{what}: the game's window shows", bool(window),
              f"after {time.monotonic() - start:.1f} s" if window else
              f"none within {WINDOW_WAIT_S} s; the terminal showed: "
              f"{term.output.decode(errors='replace')[-800:]!r}")
        if not window:
            return
        term.pump(1)  # the window up and drawing a while
        left_at = time.monotonic()
        wait_s = END_WAIT_S
        if leave == "ctrl-c":
            term.type(b"\x03")
            expected = INTERRUPTED
        elif leave == "hang-up":
            term.close()
            expected = HUNG_UP
        else:
            wait_s += LIMIT_S
            expected = TIMED_OUT
        ended = term.wait_end(wait_s)
        took = time.monotonic() - left_at
        check(f"{what}: the command ends", ended,
              f"after {took:.1f} s, {status_text(term.status)}" if ended else
              f"still running {wait_s} s later: {describe(run_processes(tmp))}")
        if ended:
            check(f"{what}: the command's exit status tells it was stopped",
                  term.status == expected,
                  f"{status_text(term.status)}, expected exit status {expected}")
        left = wait_gone(tmp, LEFTOVER_WAIT_S)
        check(f"{what}: no process of the run is left", not left,
              f"{LEFTOVER_WAIT_S} s later: {describe(left)}" if left else
              f"none {time.monotonic() - left_at:.1f} s after leaving")
    finally:
        term.close()
        if not term.ended():
            try:
                os.kill(term.pid, signal.SIGKILL)
            except OSError:
                pass
            term.wait_end(5)
        end_leftovers(tmp, prefix)


def start_xvfb(root):
    """A private X server from the one place that starts them; its display
    and process id."""
    r = subprocess.run(
        ["bash", "-c", '. "$1" && qw_start_xvfb 320 359 && echo "$DISPLAY $xvfb_pid"', "-",
         f"{root}/tools/xvfb.sh"], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        sys.exit("no X server could be started")
    display, pid = r.stdout.split()
    return display, int(pid)


def main():
    root, build = (os.path.realpath(a) for a in sys.argv[1:3])
    if build != os.path.realpath(f"{root}/build/windows"):
        print(f"skipped: the play command builds in {root}/build/windows, not in {build}")
        return SKIPPED
    tmp = tempfile.mkdtemp(prefix="qw-play-interrupt.")
    prefix = f"{tmp}/prefix"
    xvfb_pid = None
    try:
        os.makedirs(f"{tmp}/home")
        shared = os.environ.get("QW_WINEPREFIX", "/var/cache/quellwick/wineprefix")
        subprocess.run([f"{root}/tools/wine-prefix.sh"], check=True)
        subprocess.run([f"{root}/tools/wine-prefix-copy.sh", shared, prefix], check=True)
        display, xvfb_pid = start_xvfb(root)
        runs = [
            ("Ctrl+C", display, "ctrl-c"),
            ("Ctrl+C with --headless", None, "ctrl-c"),
            ("the terminal closed", display, "hang-up"),
            (f"a time limit of {LIMIT_S} s", display, "time limit"),
        ]
        for what, on, leave in runs:
            play(root, tmp, prefix, what, on, leave)
    finally:
        if xvfb_pid:
            try:
                os.kill(xvfb_pid, signal.SIGTERM)
            except OSError:
                pass
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
