#!/bin/bash
# The play command: sets up what is missing, builds the Windows program and
# starts it under Wine. With no display (or with --headless) it runs on a
# private Xvfb; without a sound card or a sound server that answers it runs
# silent (tools/wine-env.sh). Ctrl+C in the terminal, closing it or a
# termination ends the command at any step, and what that step started with
# it (the set-up, the build, the game: wine-run.sh).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  cat <<'EOF'
Usage: bash tools/play.sh [--headless]

Sets up what is missing (Debian packages, the libraries, the Wine prefix),
builds the game and starts it under Wine.

Options:
  --headless  run the game on a private X server of its own, where nothing
              is shown (also what happens when DISPLAY is not set)
  --help      show this and end

Environment:
  DISPLAY         the X display the game's window opens on
  QW_WINEPREFIX   the Wine prefix to run in (made on the first run), by
                  default /var/cache/quellwick/wineprefix
  QW_RUN_TIMEOUT  seconds after which the game is ended, by default 86400
  PULSE_SERVER    the sound server; one that does not answer, like no
                  server at all, leaves the game silent

Quit with Alt+F4 or by closing the window (the menu has no quit entry), or
with Ctrl+C in the terminal, the only way with --headless.
EOF
}

headless=""
for arg in "$@"; do
  case "$arg" in
    --help | -h)
      usage
      exit 0
      ;;
    --headless) headless=1 ;;
    *)
      echo "play: unknown argument '$arg'" >&2
      usage >&2
      exit 2
      ;;
  esac
done

# Each step runs as a session of its own, so that a stop, whichever way it
# comes, ends the step whole: the terminal's Ctrl+C reaches only this
# script, which passes it on to the step's every process.
step_pid=""
caught=""
on_signal() {
  caught="$1"
  [ -n "$step_pid" ] || return 0
  kill -TERM -- "-$step_pid" 2>/dev/null || kill -TERM "$step_pid" 2>/dev/null
}
trap 'on_signal 130' INT
trap 'on_signal 129' HUP
trap 'on_signal 143' TERM

# run_step command...: its exit status; after a stop, the stop's status
# once every process of the step has ended.
run_step() {
  [ -n "$caught" ] && exit "$caught"
  setsid "$@" &
  step_pid=$!
  local rc=0
  wait "$step_pid" || rc=$?
  [ -n "$caught" ] && end_step
  step_pid=""
  return "$rc"
}

# After a stop: waits until no process of the step is left, killing what
# still is 10 s on, and ends with the stop's status.
end_step() {
  for _ in $(seq 100); do
    step_left || exit "$caught"
    sleep 0.1
  done
  kill -KILL -- "-$step_pid" 2>/dev/null
  exit "$caught"
}

# True while a process of the step's group lives (one that has ended, and
# waits to be reaped, does not count).
step_left() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    # After the command's name in parentheses: state, parent, group.
    read -ra fields <<<"${line##*) }"
    [ "${fields[2]}" = "$step_pid" ] && [ "${fields[0]}" != Z ] && return 0
  done
  return 1
}

# How Wine runs, decided once here (with the one line that says why when a
# sound server does not answer) for every step after.
. "$root/tools/wine-env.sh"
[ -n "$headless" ] && unset DISPLAY

# The first Wine set-up needs no display: the one given is looked at after.
run_step env -u DISPLAY "$root/tools/setup.sh" || exit 1
if [ -n "${DISPLAY:-}" ] && ! run_step timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "play: the display $DISPLAY does not answer; run with a display that" \
    "does, or with --headless" >&2
  exit 1
fi

cd "$root" || exit 1
# Only the program and its data folder: the tests, benchmarks and fuzz
# programs are the test command's business.
run_step cmake --preset windows >/dev/null || exit 1
run_step cmake --build --preset windows --target quellwick || exit 1

exe="$root/build/windows/quellwick.exe"
if [ ! -f "$exe" ]; then
  echo "play: the build did not make $exe" >&2
  exit 1
fi
cd "$(dirname "$exe")" || exit 1
# From here a stop ends this script as the signal does, until wine-run.sh
# takes it over.
trap - INT HUP TERM
[ -n "$caught" ] && exit "$caught"
QW_RUN_TIMEOUT="${QW_RUN_TIMEOUT:-86400}" exec "$root/tools/wine-run.sh" "$exe"
