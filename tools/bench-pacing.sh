#!/bin/bash
# Builds and runs the frame pacing benchmark under Wine: 300 flips of the
# game's window at a cap of 90 frames per second, on the OpenGL renderer (2)
# and on the Direct3D 7 renderer (0); prints for each the mean and 99th
# percentile flip interval and the processor time per flip. Not a test; not
# run by CI. Needs the windows preset configured (tools/setup.sh).
# Usage: tools/bench-pacing.sh [renderer numbers, default "2 0"]
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake --build "$root/build/windows" --target engine_pacing_bench >/dev/null
exe="$(find "$root/build/windows" -name engine_pacing_bench.exe | head -n 1)"
for renderer in ${1:-2 0}; do
  QW_RUN_TIMEOUT=120 "$root/tools/wine-run.sh" "$exe" "$renderer"
  echo
done
