#!/bin/bash
# Sprite batch benchmark under Wine (Xvfb; Mesa's software OpenGL, and
# Wine's Direct3D 7 over it): 2000 blended sprites per frame as single
# blits and through a sprite batch, on the Direct3D 7 renderer and then on
# the OpenGL one, in one run. Prints for each renderer the game thread's
# processor time and the wall time per frame (means) and the batch's share
# of the single blits' thread time. Not part of CI.
# Usage: tools/bench-batch.sh [frames, default 300] [renderer numbers, default 0 2]
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset windows >/dev/null
cmake --build build/windows --target engine_batch_bench >/dev/null
exe="$root/build/windows/tests/engine/engine_batch_bench.exe"
QW_RUN_TIMEOUT=600 tools/wine-run.sh "$exe" "$@" </dev/null 2>/dev/null
