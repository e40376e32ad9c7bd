#!/bin/bash
# Builds and runs the PNG decode benchmark (optimised, no sanitizers): the
# image library's decode of a 1024 x 1024 RGBA PNG, and of a 4000 x 4000
# interlaced one, against libpng's simplified API on the same file. Not a
# test; not run by CI.
# Usage: tools/bench-png.sh [--windows]
#   --windows: the 32-bit Windows build with the cross-built libraries, under Wine.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-png}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
sources=("$root/tests/imagelib/codecs/bench_png.cpp" "${imagelib_sources[@]}")
if [ "${1:-}" = "--windows" ]; then
  i686-w64-mingw32-g++-posix -std=c++17 -O2 -DNDEBUG -msse2 -mfpmath=sse -I"$root" \
    "${imagelib_windows_flags[@]}" "${sources[@]}" "${imagelib_windows_sources[@]}" \
    "${imagelib_windows_libs[@]}" \
    -static -static-libgcc -static-libstdc++ -o "$out/bench_png.exe"
  "$root/tools/wine-run.sh" "$out/bench_png.exe"
else
  qw_native_bench bench_png
  "$out/bench_png"
fi
