#!/bin/bash
# Makes the private Wine prefix once (32-bit, no Mono/Gecko install prompts).
# A prefix this script began and did not finish (stopped by Ctrl+C, a
# closed terminal or a termination, which end Wine's set-up at once, or cut
# short otherwise) is made again from the start by the next run; a prefix
# that was there before, not made here, is only brought up to date.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
ready="$WINEPREFIX/.quellwick-ready"
making="$WINEPREFIX/.quellwick-making"
[ -f "$ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
lock="$WINEPREFIX.lock"
exec 9>"$lock"
flock 9
[ -f "$ready" ] && exit 0

# timeout runs wineboot in a process group of its own (the terminal's
# Ctrl+C does not reach it) and is handed the signal passed on here.
qw_forward_signals

if [ -f "$making" ]; then
  rm -rf "$WINEPREFIX" ||
    { echo "wine-prefix: cannot remove the half-made $WINEPREFIX" >&2; exit 1; }
fi
if [ ! -e "$WINEPREFIX" ]; then
  mkdir "$WINEPREFIX" && touch "$making" || exit 1
fi
# In the background, so that a signal is taken at once; the lock is not
# handed to Wine's server, which outlives the set-up by a few seconds.
timeout -k 5 300 wineboot -i >/dev/null 2>&1 9>&- &
qw_signal_pid=$!
rc=0
qw_wait_on "$qw_signal_pid" || rc=$?
if [ -n "$qw_caught" ]; then
  wineserver -k >/dev/null 2>&1 9>&-
  exit "$qw_caught"
fi
[ "$rc" -eq 0 ] || { echo "wine-prefix: wineboot failed" >&2; exit 1; }
timeout 60 wineserver -w 9>&-
touch "$ready"
rm -f "$making"
