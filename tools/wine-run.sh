#!/bin/bash
# Runs one Windows executable under Wine for ctest (and for the game).
# - Wine set up as wine-env.sh says (the private prefix, made once; quiet;
#   no audio driver on a machine without a sound card);
# - a private Xvfb display when none is set;
# - a timeout on every run so nothing can hang CI.
# Usage: wine-run.sh program.exe [args...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"
timeout_s="${QW_RUN_TIMEOUT:-600}"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  . "$here/xvfb.sh"
  qw_start_xvfb 90 140 || { echo "wine-run: no X server could be started" >&2; exit 1; }
fi

"$here/wine-prefix.sh" || exit 1

timeout -k 5 "$timeout_s" wine "$@"
