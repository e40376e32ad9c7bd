#!/usr/bin/env python3
"""The play command where a server it is given does not answer.

A display where no X server answers (none there, or a listener that takes
the connection and never says a word, as a stale forwarded display does):
the command says that the display does not answer and ends with a failure,
and no Wine program starts.

A sound server named in the player's client.conf that takes connections
and never answers: the game runs silent, with one line that says why, and
its first frame (the logo fading in) follows its window as soon as with no
sound server at all; both runs are made here, one after the other, on a
private X server.

Each run has its own HOME and no sound card, server or client settings
beyond the ones named here; the Wine prefix is a copy of the shared one.

Usage: play_servers_test.py <repo root> <build folder under test>
"""
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

from play_session import (INTERRUPTED, Terminal, begin, check, describe, end_leftovers, own_prefix,
                          play_env, run_processes, start_xvfb, status_text, stop, stopped_as,
                          wait_gone, window_shows)
import play_session

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from play_window import capture  # noqa: E402
from sound_listener import listen  # noqa: E402

# Bounds, generous for a busy machine: the set-up and build checks and the
# look at the display; the window from Wine's start of the game; the first
# frame after the window; the end after Ctrl+C.
REFUSED_WAIT_S = 90
WINDOW_WAIT_S = 120
FRAME_WAIT_S = 90
END_WAIT_S = 15
# How much later than with no sound server the first frame may follow the
# window with a server that does not answer (Wine's audio driver waiting on
# it held the window black for some 30 s).
FRAME_SLACK_S = 6
# X displays this test may take: its own X server, and the numbers of
# displays that do not answer.
DISPLAYS = (200, 219)


def free_display():
    """A display number in the range where no X server runs, and the TCP
    port that such a display would have."""
    for n in range(DISPLAYS[1], DISPLAYS[0] - 1, -1):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        probe = socket.socket()
        try:
            probe.bind(("127.0.0.1", 6000 + n))
        except OSError:
            continue
        finally:
            probe.close()
        return n
    sys.exit("no free display number")


def is_wine(args):
    name = os.path.basename(args[0]) if args else ""
    return name.startswith("wine") or name.lower().endswith(".exe")


def refused_display(root, tmp, prefix, what, display):
    """The command on a display that does not answer: it ends, failed, with
    a word naming the display, and no Wine program of the run started."""
    env = play_env(tmp, prefix, display)
    run = subprocess.Popen(["bash", f"{root}/tools/play.sh"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           start_new_session=True)
    output = []
    reader = threading.Thread(target=lambda: output.append(run.stdout.read()), daemon=True)
    reader.start()
    wine_seen = []
    start = time.monotonic()
    try:
        while run.poll() is None and time.monotonic() - start < REFUSED_WAIT_S:
            wine_seen += [" ".join(a) for a in run_processes(tmp).values() if is_wine(a)]
            time.sleep(0.05)
        ended = run.poll() is not None
        took = time.monotonic() - start
        reader.join(5)
        text = b"".join(output).decode(errors="replace")
        check(f"{what}: the command ends", ended,
              f"after {took:.1f} s, {status_text(run.returncode)}" if ended else
              f"still running {REFUSED_WAIT_S} s on; it wrote {text[-400:]!r}")
        check(f"{what}: with a failure", ended and run.returncode not in (0, None),
              status_text(run.returncode) if ended else "")
        check(f"{what}: it says the display does not answer",
              f"display {display} does not answer" in text, repr(text[-400:]))
        check(f"{what}: no Wine program starts", not wine_seen, ", ".join(sorted(set(wine_seen))))
    finally:
        if run.poll() is None:
            run.kill()
        run.wait()
        end_leftovers(tmp, prefix)


def first_frame_delay(root, tmp, prefix, what, display, env_extra):
    """Seconds from the window's showing to the game's first frame that is
    not black, and what the command wrote; None when either does not come."""
    env = play_env(tmp, prefix, display, **env_extra)
    term = Terminal(["bash", f"{root}/tools/play.sh"], env)
    delay = None
    try:
        window = window_shows(term, tmp, display, what, WINDOW_WAIT_S)
        shown = time.monotonic()
        if not window:
            return None, term.text()
        while delay is None and time.monotonic() - shown < FRAME_WAIT_S:
            term.pump(0.1)
            shot = capture(window)
            if shot and max(shot[2]) > 20:
                delay = time.monotonic() - shown
        check(f"{what}: the first frame shows", delay is not None,
              f"{delay:.1f} s after the window" if delay is not None else
              f"the window stays black for {FRAME_WAIT_S} s")
        term.type(b"\x03")
        ended = term.wait_end(END_WAIT_S)
        check(f"{what}: Ctrl+C ends the command", ended and stopped_as(term.status, INTERRUPTED),
              status_text(term.status) if ended else "still running")
        left = wait_gone(tmp, 30)
        check(f"{what}: no process of the run is left", not left, describe(left))
        return delay, term.text()
    finally:
        term.finish()
        end_leftovers(tmp, prefix)


def sound_server_lines(text):
    return [line for line in text.splitlines() if "sound server" in line]


def silent_sound_server(root, tmp, prefix, display):
    # A machine with no card, no server at the usual sockets and no client
    # settings but those of the run's HOME.
    with open(f"{tmp}/no-cards", "w") as f:
        f.write("--- no soundcards ---\n")
    os.makedirs(f"{tmp}/run")
    machine = dict(QW_SOUND_CARDS=f"{tmp}/no-cards", XDG_RUNTIME_DIR=f"{tmp}/run",
                   QW_PULSE_SYSTEM_CONFIG=f"{tmp}/no-etc",
                   QW_PULSE_SYSTEM_SOCKET=f"{tmp}/run/no-socket")
    for name in ("PULSE_SERVER", "PULSE_CLIENTCONFIG", "XDG_CONFIG_HOME"):
        os.environ.pop(name, None)
    none_delay, none_text = first_frame_delay(root, tmp, prefix, "no sound server", display,
                                              machine)
    check("no sound server: nothing said of one", not sound_server_lines(none_text),
          str(sound_server_lines(none_text)))

    sock = f"{tmp}/silent-pulse"
    server, _, held = listen("silent", f"unix:{sock}")
    os.makedirs(f"{tmp}/home/.config/pulse")
    with open(f"{tmp}/home/.config/pulse/client.conf", "w") as f:
        f.write(f"; the player's sound server\ndefault-server = unix:{sock}\n")
    what = "a sound server that never answers"
    delay, text = first_frame_delay(root, tmp, prefix, what, display, machine)
    server.close()
    lines = sound_server_lines(text)
    check(f"{what}: one line says the game runs silent, and why",
          len(lines) == 1 and sock in lines[0] and "silent" in lines[0], str(lines))
    check(f"{what}: the server was tried", bool(held))
    if none_delay is not None and delay is not None:
        check(f"{what}: the first frame follows the window as soon as with none",
              delay <= none_delay + FRAME_SLACK_S,
              f"{delay:.1f} s, with none {none_delay:.1f} s")


def main():
    root, tmp = begin("qw-play-servers")
    prefix = f"{tmp}/prefix"
    xvfb_pid = None
    listener = None
    try:
        own_prefix(root, prefix)

        refused_display(root, tmp, prefix, "a display with no X server", f":{free_display()}")
        n = free_display()
        # An X display's TCP port is 6000 and its number.
        listener = listen("silent", f"tcp:{6000 + n}")[0]
        refused_display(root, tmp, prefix, "a display that takes the connection and never answers",
                        f"127.0.0.1:{n}")
        listener.close()

        display, xvfb_pid = start_xvfb(root, *DISPLAYS)
        os.environ["DISPLAY"] = display  # where the window's pictures are taken
        silent_sound_server(root, tmp, prefix, display)
    finally:
        if listener:
            listener.close()
        if xvfb_pid:
            stop(xvfb_pid)
        shutil.rmtree(tmp, ignore_errors=True)
    return play_session.result()


if __name__ == "__main__":
    sys.exit(main())
