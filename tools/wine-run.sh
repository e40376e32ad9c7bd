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
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      break
    fi
  done
fi

"$here/wine-prefix.sh" || exit 1

timeout -k 5 "$timeout_s" wine "$@"
