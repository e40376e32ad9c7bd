#!/usr/bin/env python3
"""The play command stopped while it builds or makes its Wine prefix.

During the build (of a copy of the sources, in a build folder of its own):
a termination (kill PID), Ctrl+C in the terminal and the terminal closed
each end the command with the stop's status, and 2 s after the stop no
compiler, Ninja or CMake of the run is left, nor anything else of it.

During the first Wine set-up of an empty prefix: Ctrl+C, and then a
termination, end the command with the stop's status and leave no process
of the run; the next run makes the prefix whole and the game's window
shows.

Each run has its own HOME; a run's processes are told by their environment
(play_session.py).

Usage: play_stop_test.py <repo root> <build folder under test>
"""
import os
import shutil
import signal
import sys
import time

from play_session import (Command, HUNG_UP, INTERRUPTED, TERMINATED, Terminal, begin, check,
                          describe, end_leftovers, play_env, run_processes, status_text, stopped_as,
                          wait_gone, window_shows)
import play_session

# Bounds, generous for a busy machine: the set-up and configuration before
# the first compiler; Wine's set-up starting; the end after a stop; the
# first run of a new prefix until the window shows.
BUILD_WAIT_S = 300
SETUP_WAIT_S = 120
END_WAIT_S = 10
LEFTOVER_WAIT_S = 30
WINDOW_WAIT_S = 300
# A stop ends the build at once: no compiler is left this long after it.
BUILD_GONE_S = 2

BUILD_TOOLS = ("cmake", "ninja", "cc1", "cc1plus", "collect2", "as", "ld", "gcc", "g++", "c++",
               "cc", "windres")


def is_build_tool(args):
    name = os.path.basename(args[0]) if args else ""
    return any(name == t or name.endswith("-" + t) or name.startswith(t + "-")
               for t in BUILD_TOOLS)


def start(tmp, argv, env, how):
    """The command as a player starts it: in a terminal, or (to be stopped
    by kill PID from elsewhere) as a session of its own with no terminal,
    so that nothing but the signal sent reaches it."""
    if how == "kill":
        return Command(argv, env, f"{tmp}/output")
    return Terminal(argv, env)


def stop(term, how):
    """Stops the command as a player would; the status it must end with."""
    if how == "kill":
        os.kill(term.pid, signal.SIGTERM)
        return TERMINATED
    if how == "ctrl-c":
        term.type(b"\x03")
        return INTERRUPTED
    term.close()
    return HUNG_UP


def wait_for(tmp, term, which, seconds):
    """The processes of the run once which() finds what it looks for among
    their command lines, else None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end and not term.ended():
        found = list(run_processes(tmp).values())
        if which(found):
            return found
        term.pump(0.05)
    return None


def ended_whole(tmp, term, what, expected, stopped_at):
    ended = term.wait_end(END_WAIT_S)
    check(f"{what}: the command ends with the stop's status",
          ended and stopped_as(term.status, expected),
          f"{status_text(term.status)} {term.ended_at - stopped_at:.1f} s after the stop"
          if ended else f"still running {END_WAIT_S} s on: {describe(run_processes(tmp))}")
    left = wait_gone(tmp, LEFTOVER_WAIT_S)
    check(f"{what}: no process of the run is left", not left,
          describe(left) if left else f"none {time.monotonic() - stopped_at:.1f} s after the stop")


def copy_sources(root, dest):
    """The sources without their build folders, for a build of their own."""
    shutil.copytree(root, dest, symlinks=True,
                    ignore=lambda d, names: [n for n in names if d == root and n in
                                             ("build", ".git")])


def stop_build(tmp, src, how):
    """The play command of the copied sources, stopped while it compiles
    (two at a time: the test shares the machine); it starts no Wine, so the
    shared prefix serves."""
    what = f"{how} during the build"
    shared = os.environ.get("QW_WINEPREFIX", "/var/cache/quellwick/wineprefix")
    env = play_env(tmp, shared, None, CMAKE_BUILD_PARALLEL_LEVEL="2")
    term = start(tmp, ["bash", f"{src}/tools/play.sh", "--headless"], env, how)
    try:
        # Ninja's, not one of CMake's checks while it configures.
        building = wait_for(tmp, term, lambda procs: any(
            a and os.path.basename(a[0]) == "ninja" for a in procs) and any(
            a and os.path.basename(a[0]) in ("cc1plus", "cc1") for a in procs), BUILD_WAIT_S)
        if not check(f"{what}: Ninja runs the compiler", bool(building),
                     "" if building else term.text()[-600:]):
            return
        term.pump(0.5)
        stopped_at = time.monotonic()
        expected = stop(term, how)
        term.wait_end(BUILD_GONE_S)
        time.sleep(max(0.0, stopped_at + BUILD_GONE_S - time.monotonic()))
        tools = {p: a for p, a in run_processes(tmp).items() if is_build_tool(a)}
        check(f"{what}: no compiler, Ninja or CMake of the run {BUILD_GONE_S} s after the stop",
              not tools, describe(tools))
        ended_whole(tmp, term, what, expected, stopped_at)
    finally:
        term.finish()
        end_leftovers(tmp)


def stop_first_setup(root, tmp, prefix, how):
    what = f"{how} during the first Wine set-up"
    term = start(tmp, ["bash", f"{root}/tools/play.sh", "--headless"], play_env(tmp, prefix), how)
    try:
        boot = wait_for(tmp, term, lambda procs: any("wineboot" in x for a in procs for x in a),
                        SETUP_WAIT_S)
        if not check(f"{what}: Wine's set-up runs", bool(boot), "" if boot else term.text()[-600:]):
            return
        term.pump(1)
        stopped_at = time.monotonic()
        ended_whole(tmp, term, what, stop(term, how), stopped_at)
    finally:
        term.finish()
        end_leftovers(tmp, prefix)


def next_run(root, tmp, prefix):
    what = "the next run"
    term = Terminal(["bash", f"{root}/tools/play.sh", "--headless"], play_env(tmp, prefix))
    try:
        window = window_shows(term, tmp, None, what, WINDOW_WAIT_S)
        check(f"{what}: the Wine prefix is made whole",
              os.path.exists(f"{prefix}/.quellwick-ready") and
              os.path.exists(f"{prefix}/system.reg"))
        if window:
            stopped_at = time.monotonic()
            ended_whole(tmp, term, what, stop(term, "ctrl-c"), stopped_at)
    finally:
        term.finish()
        end_leftovers(tmp, prefix)


def main():
    root, tmp = begin("qw-play-stop")
    try:
        src = f"{tmp}/src"
        copy_sources(root, src)
        for how in ("kill", "ctrl-c", "hang-up"):
            stop_build(tmp, src, how)
        for how in ("ctrl-c", "kill"):
            prefix = f"{tmp}/prefix-{how}"
            stop_first_setup(root, tmp, prefix, how)
            next_run(root, tmp, prefix)
    finally:
        end_leftovers(tmp)
        shutil.rmtree(tmp, ignore_errors=True)
    return play_session.result()


if __name__ == "__main__":
    sys.exit(main())
