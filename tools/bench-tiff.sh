#!/bin/bash
# Builds and runs the TIFF decode benchmark (optimised, no sanitizers): the
# image library's decode of a 4096 x 4096 RGB LZW TIFF against libtiff's
# TIFFReadRGBAImage on the same bytes. Not a test; not run by CI.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-tiff}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
qw_native_bench bench_tiff
"$out/bench_tiff"
