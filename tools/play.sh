#!/bin/bash
# The play command: sets up what is missing, builds the Windows program and
# starts it under Wine. With no display (or with --headless) it runs on a
# private Xvfb; without a sound card or server it runs silent
# (tools/wine-env.sh). Ctrl+C in the terminal ends the game (wine-run.sh).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh || exit 1
# Only the program and its data folder: the tests, benchmarks and fuzz
# programs are the test command's business.
cmake --preset windows >/dev/null && cmake --build --preset windows --target quellwick || exit 1

exe="$root/build/windows/quellwick.exe"
if [ ! -f "$exe" ]; then
  echo "play: the build did not make $exe" >&2
  exit 1
fi
if [ "${1:-}" = "--headless" ]; then
  unset DISPLAY
fi
cd "$(dirname "$exe")"
QW_RUN_TIMEOUT="${QW_RUN_TIMEOUT:-86400}" exec "$root/tools/wine-run.sh" "$exe"
