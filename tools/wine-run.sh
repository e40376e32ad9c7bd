#!/bin/bash
# Runs one Windows executable under Wine for ctest (and for the game).
# - Wine set up as wine-env.sh says (the private prefix, made once; quiet;
#   no audio driver on a machine without a sound card or server);
# - a private Xvfb display when none is set, or when QW_OWN_DISPLAY=1;
# - with QW_OWN_PREFIX=1, a throw-away copy of the prefix and so a Wine
#   server of the run's own: tests that want the focus, the input or the
#   foreground window set both, and run beside each other so;
# - a timeout on every run so nothing can hang CI.
# The status is the exit code the program ended with on the Windows side.
# Ctrl+C, a hang-up or a termination ends the run whole: the program, what
# Wine started beside it in the terminal's session, and the private display.
# Usage: wine-run.sh program.exe [args...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"
timeout_s="${QW_RUN_TIMEOUT:-600}"

xvfb_pid=""
own=""
output=""
cleanup() {
  [ -n "$output" ] && rm -rf "$output"
  if [ -n "$own" ]; then
    wineserver -k >/dev/null 2>&1
    rm -rf "$own"
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
# timeout runs Wine in a process group of its own, so that at the time limit
# it ends every process there; the terminal's signals go to this script's
# group only, and are passed on from here. timeout hands the TERM to its
# group and kills what is left 5 s later.
qw_forward_signals

program="${1:-}"
if [ ! -f "$program" ]; then
  echo "wine-run: no program at '$program'" >&2
  exit 127
fi

if [ -z "${DISPLAY:-}" ] || [ "${QW_OWN_DISPLAY:-}" = 1 ]; then
  . "$here/xvfb.sh"
  qw_start_xvfb 90 140 || { echo "wine-run: no X server could be started" >&2; exit 1; }
fi

"$here/wine-prefix.sh" || exit 1
[ -n "$qw_caught" ] && exit "$qw_caught"
if [ "${QW_OWN_PREFIX:-}" = 1 ]; then
  own="$(mktemp -d "${TMPDIR:-/tmp}/qw-wine-run.XXXXXX")" || exit 1
  "$here/wine-prefix-copy.sh" "$WINEPREFIX" "$own/prefix" || exit 1
  export WINEPREFIX="$own/prefix"
fi
[ -n "$qw_caught" ] && exit "$qw_caught"

# Off a terminal (under ctest, or read by a script), the program writes
# into files that are passed on as they grow: a Wine service the program
# starts (the desktop, for one) lives on after it with every output it
# inherited, and would keep the caller's pipe open until the Wine server
# ends, minutes later on a busy run.
if [ ! -t 1 ]; then
  output="$(mktemp -d "${TMPDIR:-/tmp}/qw-wine-run-output.XXXXXX")" || exit 1
  : >"$output/out" && : >"$output/err" || exit 1
  exec 3>&1 4>&2 1>"$output/out" 2>"$output/err"
fi

# In the background, so that a signal is taken at once (the wait returns)
# rather than once Wine has ended; the standard input stays the caller's.
timeout -k 5 "$timeout_s" wine "$qw_wine_wait" "$@" <&0 3>&- 4>&- &
qw_signal_pid=$!
[ -n "$qw_caught" ] && kill -TERM "$qw_signal_pid" 2>/dev/null
if [ -n "$output" ]; then
  tail -c +1 -s 0.2 -f --pid="$qw_signal_pid" "$output/out" >&3 3>&- 4>&- &
  out_pid=$!
  tail -c +1 -s 0.2 -f --pid="$qw_signal_pid" "$output/err" >&4 3>&- 4>&- &
  err_pid=$!
fi
rc=0
qw_wait_on "$qw_signal_pid" || rc=$?
if [ -n "$output" ]; then
  qw_wait_on "$out_pid"
  qw_wait_on "$err_pid"
fi
[ -n "$qw_caught" ] && exit "$qw_caught"
exit "$rc"
