#!/bin/bash
# Builds and runs the PNG decode benchmark (optimised, no sanitizers): the
# image library's decode of a 1024 x 1024 RGBA PNG against libpng's
# simplified API on the same file. Not a test; not run by CI.
# Usage: tools/bench-png.sh
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-png}"
mkdir -p "$out"
lib="$root/imagelib"
g++ -std=c++17 -O2 -DNDEBUG -I"$root" "$root/tests/imagelib/bench_png.cpp" \
  "$lib/RxStream.cpp" "$lib/RxImage.cpp" "$lib/RxImageImport.cpp" "$lib/RxImagePalette.cpp" \
  "$lib/RxImagePixels.cpp" "$lib/RxImageAlpha.cpp" "$lib/RxImageSelection.cpp" \
  "$lib/RxImageDispatch.cpp" "$lib/RxCodecs.cpp" "$lib/RxImagePNG.cpp" \
  -lpng -lz -o "$out/bench_png"
"$out/bench_png"
