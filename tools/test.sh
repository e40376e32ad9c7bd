#!/bin/bash
# The test command: sets up what is missing, builds both configurations and
# runs every test: natively under AddressSanitizer and UBSan, and the
# Windows build under Wine, as many tests at once as the machine has cores.
# The native build and tests run beside the Windows build and tests, so
# that no core waits for the other half; their output is kept and shown
# when they end. One Xvfb and one wineserver serve the Windows tests that
# need no display of their own; a test that owns the foreground window, the
# focus or the input starts an X server and a Wine server of its own
# (tools/wine-run.sh, tests/e2e/), on a display number in QW_DISPLAYS
# (70-139 unless set).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh || exit 1
cmake --preset native >/dev/null && cmake --preset windows >/dev/null || exit 1

export QW_WINEPREFIX="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
export QW_DISPLAYS="${QW_DISPLAYS:-70-139}"
. tools/wine-env.sh
xvfb_pid=""
native_pid=""
native_log="$(mktemp "${TMPDIR:-/tmp}/qw-native.XXXXXX")"
cleanup() {
  [ -n "$native_pid" ] && kill -- "-$native_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -f "$native_log"
}
trap cleanup EXIT

# In a process group of its own, so that the cleanup ends all of it.
setsid bash -c 'echo "== native build"
  cmake --build --preset native || exit 1
  echo "== native tests"
  ctest --preset native -j "$(nproc)"' >"$native_log" 2>&1 &
native_pid=$!

# The Wine prefix and Wine's own services are made ready beside the Windows
# build, with their output going nowhere: services started by a test would
# inherit its output pipe and keep ctest waiting.
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  . tools/xvfb.sh
  qw_start_xvfb 70 139 || { echo "test: no X server could be started" >&2; exit 1; }
fi
(tools/wine-prefix.sh && wineserver -p && timeout 120 wine cmd /c exit) </dev/null >/dev/null 2>&1 &
wine_pid=$!

echo "== windows build"
cmake --build --preset windows
windows_rc=$?
if ! wait "$wine_pid"; then
  echo "test: Wine could not be made ready" >&2
  windows_rc=1
fi
if [ $windows_rc -eq 0 ]; then
  echo "== windows tests (Wine)"
  ctest --preset windows -j "$(nproc)"
  windows_rc=$?
fi
wait "$native_pid"
native_rc=$?
native_pid=""
cat "$native_log"
[ $native_rc -eq 0 ] && [ $windows_rc -eq 0 ]
