#!/bin/bash
# The test command: sets up what is missing, builds both configurations and
# runs every test: natively under AddressSanitizer and UBSan, then the
# Windows build under Wine (one Xvfb and one wineserver for the whole run).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh || exit 1

echo "== native build"
cmake --preset native >/dev/null && cmake --build --preset native || exit 1
echo "== windows build"
cmake --preset windows >/dev/null && cmake --build --preset windows || exit 1

export QW_WINEPREFIX="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
. tools/wine-env.sh
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  . tools/xvfb.sh
  qw_start_xvfb 70 89 || { echo "test: no X server could be started" >&2; exit 1; }
fi
wineserver -p
# Start Wine's own services now, with their output going nowhere: services
# started by a test would inherit its output pipe and keep ctest waiting.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1

echo "== native tests"
ctest --preset native
native_rc=$?
echo "== windows tests (Wine)"
ctest --preset windows
windows_rc=$?
[ $native_rc -eq 0 ] && [ $windows_rc -eq 0 ]
