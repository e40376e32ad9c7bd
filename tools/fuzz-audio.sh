#!/bin/bash
# Builds the audio library's WAV fuzz target with clang's libFuzzer (ASan and
# UBSan) and runs it for a bounded time. Not part of CI.
# Usage: tools/fuzz-audio.sh [seconds, default 60]
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-audio}"
mkdir -p "$out/corpus-wav"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/tests/platform/fuzz_wav.cpp" "$root/platform/wavdecoder.cpp" \
  -o "$out/fuzz_wav"

# Seeds: a few small valid files made by sox when it is there.
if command -v sox >/dev/null; then
  sox -n -r 8000 -b 8 -c 1 "$out/corpus-wav/m8.wav" synth 0.01 sine 440 2>/dev/null || true
  sox -n -r 22050 -b 16 -c 2 "$out/corpus-wav/s16.wav" synth 0.01 sine 440 2>/dev/null || true
fi
"$out/fuzz_wav" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$out/corpus-wav" 2>&1 | tee "$out/fuzz_wav.log" | grep -E "^#|stat::|ERROR|SUMMARY" | tail -8
