#!/bin/bash
# Builds the image library's PNG fuzz target (decode through the format
# dispatch, re-encode, decode again) with clang's libFuzzer under ASan and
# UBSan, seeds it with the PNG fixtures and runs it for a bounded time.
# Not part of CI.
# Usage: tools/fuzz-imagelib.sh [seconds, default 60]
# QW_FUZZ_OUT: where the binary, corpus and crash files go.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-imagelib}"
mkdir -p "$out/corpus-png" "$out/crashes"

. "$root/tools/imagelib-sources.sh"
clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=undefined -I"$root" \
  "$root/tests/imagelib/codecs/fuzz_png_decode.cpp" "${imagelib_sources[@]}" \
  "${imagelib_native_libs[@]}" -o "$out/fuzz_png_decode"

cp "$root"/tests/fixtures/imagelib/*.png "$out/corpus-png/"
# The encoder reports its own libpng errors on stderr; keep only the stats.
"$out/fuzz_png_decode" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 "$out/corpus-png" \
  >"$out/fuzz_png_decode.log" 2>&1 || { tail -40 "$out/fuzz_png_decode.log"; exit 1; }
grep -E "^#[0-9]+.*DONE|stat::|ERROR|SUMMARY" "$out/fuzz_png_decode.log" | tail -12
