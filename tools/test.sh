#!/bin/bash
# The test command: sets up what is missing, builds both configurations and
# runs every test: natively under AddressSanitizer and UBSan, then the
# Windows build under Wine, as many tests at once as the machine has cores.
# One Xvfb and one wineserver serve the tests that need no display of their
# own; a test that owns the foreground window, the focus or the input starts
# an X server and a Wine server of its own (tools/wine-run.sh, tests/e2e/),
# on a display number in QW_DISPLAYS (70-139 unless set).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh || exit 1

echo "== native build"
cmake --preset native >/dev/null && cmake --build --preset native || exit 1
echo "== windows build"
cmake --preset windows >/dev/null && cmake --build --preset windows || exit 1

export QW_WINEPREFIX="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
export QW_DISPLAYS="${QW_DISPLAYS:-70-139}"
. tools/wine-env.sh
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  . tools/xvfb.sh
  qw_start_xvfb 70 139 || { echo "test: no X server could be started" >&2; exit 1; }
fi
wineserver -p
# Start Wine's own services now, with their output going nowhere: services
# started by a test would inherit its output pipe and keep ctest waiting.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1

echo "== native tests"
ctest --preset native -j "$(nproc)"
native_rc=$?
echo "== windows tests (Wine)"
ctest --preset windows -j "$(nproc)"
windows_rc=$?
[ $native_rc -eq 0 ] && [ $windows_rc -eq 0 ]
