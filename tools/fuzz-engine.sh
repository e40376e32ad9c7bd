#!/bin/bash
# Builds the engine's native fuzz targets with clang's libFuzzer (ASan and
# UBSan) and runs each for a bounded time. Not part of CI.
# Usage: tools/fuzz-engine.sh [seconds per target, default 60]
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-engine}"
mkdir -p "$out/corpus-tar"
export QW_FUZZ_DIR="$out"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/tests/engine/files/fuzz_tar_archive.cpp" \
  "$root/engine/files/KDataFile.cpp" "$root/engine/files/KTarArchive.cpp" "$root/engine/system/KSystem.cpp" \
  -o "$out/fuzz_tar_archive"

cp "$root"/tests/fixtures/engine/*.tar "$out/corpus-tar/"
"$out/fuzz_tar_archive" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  "$out/corpus-tar" 2>&1 | tee "$out/fuzz_tar_archive.log" | grep -E "^#|stat::|ERROR|SUMMARY" | tail -12
