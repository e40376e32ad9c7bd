#!/usr/bin/env python3
"""The play command in a terminal, left the way a player leaves it.

Each run starts `bash tools/play.sh` in a pseudo-terminal of its own, waits
for the game's window, then types Ctrl+C (or closes the terminal): the
command must end within a few seconds, and soon after no process of the run
may be left: not the game, not Wine beside it, not the timeout around it,
not Wine's server and services, and with --headless not the command's own
X server either. A run left alone still ends, just as whole, at the time
limit that the tests' runs of Wine have. Each run has its own HOME and a
copy of the shared Wine prefix in the run's temporary folder.

The play command sets up and builds first; it finds everything done when the
build under test is its own build folder (the test command builds before it
tests), and the test is skipped otherwise rather than start a build of its
own.

Usage: play_interrupt_test.py <repo root> <build folder under test>
"""
import shutil
import sys
import time

from play_session import (HUNG_UP, INTERRUPTED, Terminal, begin, check, describe, end_leftovers,
                          own_prefix, play_env, run_processes, start_xvfb, status_text, stop,
                          wait_gone, window_shows)
import play_session

# Bounds, generous for a busy machine: the set-up and build checks and
# Wine's start until the window shows; the end after Ctrl+C (Wine's
# termination, or the kill 5 s after it); the end of Wine's server and
# services once their last program has gone.
WINDOW_WAIT_S = 120
END_WAIT_S = 15
LEFTOVER_WAIT_S = 30
TIMED_OUT = 124  # timeout(1)'s own
# The time limit of a run that is not stopped: long enough for the window to
# show on a busy machine.
LIMIT_S = 30


def play(root, tmp, prefix, what, display, leave):
    """One run of the play command: on $display, or with --headless when
    none is given; left by typing Ctrl+C, by closing the terminal, or not at
    all, under a time limit as the tests' runs are."""
    env = play_env(tmp, prefix, display)
    if leave == "time limit":
        env["QW_RUN_TIMEOUT"] = str(LIMIT_S)
    argv = ["bash", f"{root}/tools/play.sh"] + ([] if display else ["--headless"])
    term = Terminal(argv, env)
    try:
        window = window_shows(term, tmp, display, what, WINDOW_WAIT_S)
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
        term.finish()
        end_leftovers(tmp, prefix)


def main():
    root, tmp = begin("qw-play-interrupt")
    prefix = f"{tmp}/prefix"
    xvfb_pid = None
    try:
        own_prefix(root, prefix)
        display, xvfb_pid = start_xvfb(root, 320, 359)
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
            stop(xvfb_pid)
        shutil.rmtree(tmp, ignore_errors=True)
    return play_session.result()


if __name__ == "__main__":
    sys.exit(main())
