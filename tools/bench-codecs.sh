#!/bin/bash
# Builds and runs the JPEG and GIF benchmark (optimised, no sanitizers):
# JPEG decode through the image library against libjpeg-turbo's own API,
# GIF decode against giflib's DGifSlurp (giflib is the benchmark's
# reference only, never linked into the library), and the GIF coders'
# encoding speed. Not a test; not run by CI.
# Usage: tools/bench-codecs.sh
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-codecs}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
g++ -std=c++17 -O2 -DNDEBUG -I"$root" "${imagelib_native_flags[@]}" \
  "$root/tests/imagelib/codecs/bench_jpeg_gif.cpp" \
  "${imagelib_sources[@]}" "${imagelib_native_libs[@]}" -lgif -o "$out/bench_jpeg_gif"
"$out/bench_jpeg_gif"
