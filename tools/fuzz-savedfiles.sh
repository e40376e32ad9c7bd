#!/bin/bash
# Builds the saved-file fuzz target (options, prize counters and both hiscore
# files loaded from arbitrary bytes) with clang's libFuzzer under ASan and
# UBSan, and runs it for a bounded time. Not part of CI.
# Usage: tools/fuzz-savedfiles.sh [seconds]   (default 60)
# QW_FUZZ_DIR: where the binary, corpus and crash files go.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="${QW_FUZZ_DIR:-/tmp/qw-fuzz-savedfiles}"
mkdir -p "$out/corpus" "$out/crashes"

src="$root/game/screens/saved"
clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" \
    "$root/tests/game/screens/saved/fuzz_savedfiles.cpp" "$src/gameoptions.cpp" \
    "$src/prizecounters.cpp" "$src/hiscores.cpp" "$src/settingsfolder.cpp" "$src/savedfile.cpp" \
    "$src/savedfile_posix.cpp" \
    -o "$out/fuzz-savedfiles"

# Seeds: each file at, just below and above its whole size (first byte picks
# the file: 0 options, 1 prizes, 2 hiscores, 3 time-trial hiscores).
seed() { { printf "\\x0$1"; head -c "$2" /dev/urandom; } >"$out/corpus/seed-$1-$2"; }
for n in 0 107 108 200; do seed 0 "$n"; done
for n in 59 60 64; do seed 1 "$n"; done
for n in 100 13199 13200; do seed 2 "$n"; done
for n in 100 4400; do seed 3 "$n"; done

# The files live in a memory folder when there is one: every save flushes.
folder="$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )/qw-fuzz.XXXXXX")"
trap 'rm -rf "$folder"' EXIT
QW_FUZZ_FOLDER="$folder" "$out/fuzz-savedfiles" -max_total_time="$seconds" -max_len=20001 \
    -artifact_prefix="$out/crashes/" -print_final_stats=1 "$out/corpus"
