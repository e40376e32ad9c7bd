#!/bin/bash
# Builds the image library's fuzz targets with clang's libFuzzer under ASan
# and UBSan, seeds each with its fixtures and runs each for a bounded time
# (or a number of executions). One loop over the targets: a new target is
# one line in the table below.
# Not part of CI.
# Usage: tools/fuzz-imagelib.sh [seconds per target, default 60] [target...]
#   QW_FUZZ_RUNS: stop each target after this many executions instead.
#   QW_FUZZ_OUT: where the binaries, corpora and crash files go.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-imagelib}"
fixtures="$root/tests/fixtures/imagelib"
mkdir -p "$out/crashes"

# name : seed files (globs in the fixture folder) : largest input [: format
# [: link flags]]. A target with a format code is fuzz_codec_decode.cpp built
# for that code.
targets=(
  "png_decode:*.png:4096"
  "tiff_decode:*.tif:8192"
  "jpeg2000_decode:*.jp2 *.jpc:8192"
  "exif:*.jpg:8192"
  "jpeg_decode:*.jpg:16384::-Wl,--wrap=jpeg_CreateDecompress,--wrap=jpeg_read_scanlines"
  "gif_decode:*.gif:8192"
  "bmp_decode:codecs/*.bmp:8192:1"
  "ico_decode:codecs/*.ico:8192:5"
  "tga_decode:codecs/*.tga:8192:7"
  "pcx_decode:codecs/*.pcx:8192:8"
  "wbmp_decode:codecs/*.wbmp:8192:9"
  "packed_dib::4096"
  "wmf_placeable::4096"
)
wanted=("$@")

. "$root/tools/imagelib-sources.sh"
status=0
for entry in "${targets[@]}"; do
  IFS=: read -r name seeds maxlen format flags <<<"$entry"
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  bin="$out/fuzz_$name"
  source=("$root/tests/imagelib/codecs/fuzz_$name.cpp")
  [ -n "$format" ] && source=(-DQW_FUZZ_FORMAT="$format" "$root/tests/imagelib/codecs/fuzz_codec_decode.cpp")
  clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" "${imagelib_native_flags[@]}" \
    "${source[@]}" "${imagelib_sources[@]}" \
    "${imagelib_native_libs[@]}" ${flags:+"$flags"} -o "$bin"
  mkdir -p "$out/corpus-$name"
  (cd "$fixtures" && for g in $seeds; do for f in $g; do [ -e "$f" ] && cp "$f" "$out/corpus-$name/"; done; done)
  if [ "$name" = jpeg2000_decode ]; then
    # The raw members of the family, written byte by byte.
    c="$out/corpus-$name"
    printf 'P1 3 2\n1 0 1\n0 1 1\n' >"$c/p1.pbm"
    printf 'P4 9 2\n\xa5\x80\x5a\x00' >"$c/p4.pbm"
    printf 'P2 2 2 15 1 2 3 15\n' >"$c/p2.pgm"
    # Text numbers longer than any integer type: leading zeros, and a
    # sample of 20 digits above the maxval.
    printf 'P3 0000000002 000000000000000000000000000001 0000000255\n0000000001 000000000000000000000000000200 99999999999999999999 7 8 9\n' >"$c/long.ppm"
    printf 'P5 2 2 100\n\x01\x02\x03\x64' >"$c/p5.pgm"
    printf 'P6 1 2 65535\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c' >"$c/p6.ppm"
    printf 'PG ML +12 2 1\n\x0f\xff\x08\x00' >"$c/a.pgx"
    printf 'PG ML -4 3 1\n\xf8\x07\xff' >"$c/signed4.pgx"
    printf 'P6 2 1 15\n\x0f\x00\x00\x00\x0f\x07' >"$c/p6_15.ppm"
    printf '\x59\xa6\x6a\x95\0\0\0\x02\0\0\0\x01\0\0\0\x08\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\0\0\x06\xff\0\0\xff\0\0\x01\0' >"$c/map.ras"
    printf '\x59\xa6\x6a\x95\0\0\0\x01\0\0\0\x01\0\0\0\x20\0\0\0\x04\0\0\0\x01\0\0\0\0\0\0\0\0\0\x01\x02\x03' >"$c/rgb.ras"
  fi
  if [ "$name" = packed_dib ]; then
    # Another program's clipboard DIB: the BMP fixtures without their file header.
    for f in "$fixtures"/dib_*.bmp; do tail -c +15 "$f" >"$out/corpus-$name/$(basename "$f" .bmp).dib"; done
  fi
  limit=(-max_total_time="$seconds")
  [ -n "${QW_FUZZ_RUNS:-}" ] && limit=(-runs="$QW_FUZZ_RUNS")
  echo "== $name"
  # The memory limit judges the decoders. AddressSanitizer keeps up to 256 MB
  # of freed blocks aside to catch their later use, which the limit would
  # count as the decoder's own after a few large pictures; 64 MB still
  # holds what the last decodes freed.
  # Encoders may report their library's own errors on stderr; keep the stats.
  # A decode of a small file may take at most 512 MB and 2 s.
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=64" "$bin" "${limit[@]}" -max_len="$maxlen" -rss_limit_mb=512 -timeout=2 \
    -artifact_prefix="$out/crashes/$name-" -print_final_stats=1 "$out/corpus-$name" \
    >"$out/fuzz_$name.log" 2>&1; then
    tail -40 "$out/fuzz_$name.log"
    status=1
    continue
  fi
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY" \
    "$out/fuzz_$name.log" | tail -4
done
exit $status
