#!/bin/bash
# Measures again, under Wine, the rates the metafile count charges
# (imagelib/win/RxWmfCount.h): builds tests/imagelib/win/wmf_rates_bench.cpp
# for 32-bit Windows (optimised, as the Windows build is) and runs it. For
# each metafile it prints the time a decode took beside what the count
# charged for it; a ratio below 1 means a rate is too low. Run it on an
# idle machine. Not a test; not run by CI.
# Usage: tools/bench-wmf-rates.sh
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-wmf}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
i686-w64-mingw32-g++-posix -std=c++17 -O2 -DNDEBUG -msse2 -mfpmath=sse -I"$root" \
  "${imagelib_windows_flags[@]}" "$root/tests/imagelib/win/wmf_rates_bench.cpp" \
  "${imagelib_sources[@]}" "${imagelib_windows_sources[@]}" "${imagelib_windows_libs[@]}" \
  -static -static-libgcc -static-libstdc++ -o "$out/wmf_rates_bench.exe"
"$root/tools/wine-run.sh" "$out/wmf_rates_bench.exe"
