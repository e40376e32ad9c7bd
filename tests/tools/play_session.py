"""The play command run as a player runs it, for the tests of the command.

A run's processes are told by their environment, which names the run's
temporary folder (HOME, and the Wine prefix where the run has one of its
own); only those are ever killed. Each check prints one line, "ok: " or
"FAIL: ", and failures counts the failed ones.
"""
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
INTERRUPTED = 128 + signal.SIGINT  # what a shell shows for a Ctrl+C
HUNG_UP = 128 + signal.SIGHUP
TERMINATED = 128 + signal.SIGTERM

failures = 0
# The bound on the play command's steps before the game (the set-up and build
# checks), generous for a busy machine where a test builds beside it.
SETUP_WAIT_S = 300


def check(what, ok, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail else ""), flush=True)
    if not ok:
        failures += 1
    return ok


def skip_unless_own_build(root, build):
    """The play command builds in the preset's folder: a test of it run from
    any other build folder would start a build of its own, so it is skipped."""
    if os.path.realpath(build) != os.path.realpath(f"{root}/build/windows"):
        print(f"skipped: the play command builds in {root}/build/windows, not in {build}")
        sys.exit(SKIPPED)


def begin(name):
    """The tree and the build folder from the command line (the test skipped
    unless the build is the play command's own), and a new temporary folder
    /tmp/<name>.* for the run: the tree and the folder."""
    root, build = (os.path.realpath(a) for a in sys.argv[1:3])
    skip_unless_own_build(root, build)
    return root, tempfile.mkdtemp(prefix=f"{name}.")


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


def stopped_as(status, expected):
    """True when the command ended as a shell shows the stop's status
    (128 + the signal): with it, or killed by the signal."""
    return status == expected or status == -(expected - 128)


def wait_gone(tmp, seconds, which=lambda args: True):
    """Waits until no process of the run (of those which() picks) is left;
    what is left at the end."""
    end = time.monotonic() + seconds
    while True:
        left = {p: a for p, a in run_processes(tmp).items() if which(a)}
        if not left or time.monotonic() >= end:
            return left
        time.sleep(0.1)


def end_leftovers(tmp, prefix=None):
    """Ends whatever a run left: Wine's server of the run's own prefix, then
    any process of the run still there."""
    if prefix and os.path.isdir(prefix):
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    for pid in run_processes(tmp):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def window_on(display):
    r = subprocess.run(["xdotool", "search", "--name", "^Quellwick$"],
                       env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
    return r.stdout.split()[0] if r.stdout.split() else ""


def own_display(tmp):
    """The display of the X server that the command started itself."""
    for args in run_processes(tmp).values():
        if args and os.path.basename(args[0]) == "Xvfb" and len(args) > 1:
            return args[1]
    return None


def start_xvfb(root, first, last):
    """A private X server from the one place that starts them, on a display
    numbered from first to last; its display and process id."""
    r = subprocess.run(
        ["bash", "-c", '. "$1" && qw_start_xvfb "$2" "$3" && echo "$DISPLAY $xvfb_pid"', "-",
         f"{root}/tools/xvfb.sh", str(first), str(last)], capture_output=True, text=True,
        timeout=120)
    if r.returncode != 0:
        sys.exit("no X server could be started")
    display, pid = r.stdout.split()
    return display, int(pid)


def stop(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass


def own_prefix(root, prefix):
    """The shared Wine prefix made ready, and a copy of it at prefix for
    the run's own use."""
    shared = os.environ.get("QW_WINEPREFIX", "/var/cache/quellwick/wineprefix")
    subprocess.run([f"{root}/tools/wine-prefix.sh"], check=True)
    subprocess.run([f"{root}/tools/wine-prefix-copy.sh", shared, prefix], check=True)


def window_shows(term, tmp, display, what, seconds):
    """The game's window once it shows within seconds of Wine starting the
    game (checked), else None."""
    start = time.monotonic()
    window = term.wait_window(tmp, display, seconds)
    check(f"{what}: the game's window shows", bool(window),
          window_detail(term, start, seconds, window))
    return window


def window_detail(term, start, seconds, window):
    """How long the command took to start the game and the game to show its
    window, or what was missing."""
    now = time.monotonic()
    started = term.game_started
    if started is None:
        return (f"the game did not start within {now - start:.1f} s; "
                f"the terminal showed: {term.text()[-800:]!r}")
    took = f"the game started {started - start:.1f} s after the command"
    if window:
        return f"{took}, its window {now - started:.1f} s after that"
    return f"{took}, no window within {seconds} s; the terminal showed: {term.text()[-800:]!r}"


def result():
    """The count of failed checks printed, and the test's exit status."""
    print(f"{failures} failure(s)")
    return 1 if failures else 0


def play_env(tmp, prefix, display=None, **extra):
    """The environment of one run: its own HOME, its Wine prefix, the game
    on the given display (none: --headless)."""
    env = dict(os.environ, HOME=f"{tmp}/home", QW_WINEPREFIX=prefix)
    for name in ("DISPLAY", "QW_RUN_TIMEOUT", "WINEDLLOVERRIDES", "WINEPREFIX"):
        env.pop(name, None)
    env.update(extra)
    if display:
        env["DISPLAY"] = display
    os.makedirs(env["HOME"], exist_ok=True)
    return env


class Command:
    """The play command started with no terminal, as a session of its own
    (where kill PID, not a closing terminal, is what stops it); its output
    is gathered in a file."""

    def __init__(self, argv, env, log):
        self.log = log
        with open(log, "wb") as out:
            self.run = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.run.pid
        self.status = None
        self.game_started = None
        self.ended_at = None

    def text(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def pump(self, seconds):
        time.sleep(seconds)

    def ended(self):
        if self.status is None and self.run.poll() is not None:
            self.status = self.run.returncode
            self.ended_at = time.monotonic()
        return self.status is not None

    def wait_end(self, seconds):
        end = time.monotonic() + seconds
        while not self.ended() and time.monotonic() < end:
            time.sleep(0.05)
        return self.ended()

    def finish(self):
        if not self.ended():
            self.run.kill()
        self.run.wait()

    def wait_window(self, tmp, display, seconds):
        """The game's window, once it shows (on the display, or on the
        command's own X server), or "" when it does not. The command first
        checks the set-up and builds, which a busy machine can make slow:
        the window is given its time from the moment Wine starts the game,
        and the steps before have a bound of their own (SETUP_WAIT_S)."""
        self.game_started = self.wait_game(tmp)
        if self.game_started is None:
            return ""
        while time.monotonic() - self.game_started < seconds and not self.ended():
            self.pump(0.2)
            shown_on = display or own_display(tmp)
            window = window_on(shown_on) if shown_on else ""
            if window:
                return window
        return ""

    def wait_game(self, tmp):
        """The moment a process of the run first runs the game, or None
        when none does before the command ends or within SETUP_WAIT_S."""
        start = time.monotonic()
        while time.monotonic() - start < SETUP_WAIT_S and not self.ended():
            if any(is_game(args) for args in run_processes(tmp).values()):
                return time.monotonic()
            self.pump(0.1)
        return None


def is_game(args):
    """Whether a command line runs the game: Wine, or the time limit around
    it, given the program (not the script that will start them)."""
    name = os.path.basename(args[0]).lower() if args else ""
    runner = name == "timeout" or name.startswith("wine") or name.endswith(".exe")
    return runner and any(a.lower().endswith("quellwick.exe") for a in args)


class Terminal(Command):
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
        self.game_started = None
        self.ended_at = None

    def text(self):
        return self.output.decode(errors="replace")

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
                self.ended_at = time.monotonic()
        return self.status is not None

    def wait_end(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.ended():
                self.pump(0.2)  # what it wrote last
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

    def finish(self):
        """Closes the terminal and, if still running, kills the command."""
        self.close()
        if not self.ended():
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
            self.wait_end(5)
