#!/bin/bash
# Builds and runs the codec benchmarks (optimised, no sanitizers):
# - JPEG decode (baseline and progressive) through the image library
#   against libjpeg-turbo's own API, GIF decode against giflib's DGifSlurp
#   (giflib is the benchmark's reference only, never linked into the
#   library), and the GIF coders' encoding speed;
# - 4096 x 4096 BMP, TGA (raw and RLE), PCX, WBMP, PPM (8- and 4-bit) and
#   PGX pictures, a 32-bit icon and a 1024 x 1024 JP2 decoded from memory,
#   each against a memcpy of the same bytes.
# Not a test; not run by CI.
# Usage: tools/bench-codecs.sh [jpeg_gif|small]   (both by default)
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-codecs}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
which="${1:-all}"
build() { # name, extra libraries...
  local name=$1
  shift
  qw_native_bench "bench_$name" "$@"
  "$out/bench_$name"
}
if [ "$which" = all ] || [ "$which" = jpeg_gif ]; then build jpeg_gif -lgif; fi
if [ "$which" = all ] || [ "$which" = small ]; then build small_codecs; fi
