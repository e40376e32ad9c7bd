#!/bin/bash
# Builds the fuzz target of the score server's list reply (the online hall
# of fame's reader) with clang's libFuzzer under ASan and UBSan, and runs it
# for a bounded time. Not part of CI.
# Usage: tools/fuzz-online.sh [seconds]   (default 60)
# QW_FUZZ_DIR: where the binary, corpus and crash files go.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="${QW_FUZZ_DIR:-/tmp/qw-fuzz-online}"
mkdir -p "$out/corpus" "$out/crashes"

src="$root/game/screens"
clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" \
    "$root/tests/game/screens/online/fuzz_online_reply.cpp" "$src/online/onlinereply.cpp" \
    -o "$out/fuzz-online-reply"

# Seeds: a reply of two records, an empty list, long fields, signs and
# numbers beyond 32 bits, a reply without its '@', and one of 120 records.
seed() { printf '%s' "$2" >"$out/corpus/seed-$1"; }
seed two 'ANNA#15000#3#BO#9000#1#@'
seed empty '@'
seed cut 'ANNA#15000#@'
seed long 'ABCDEFGHIJKLMNOPQRSTUVWXYZ#700#2#ABCDEFGHIJKLMNOPQRSTUVWXY#1#1#@'
seed numbers 'A# -12#1#B#+7#2#C#12abc#3#D#99999999999#4#@'
seed open 'ANNA#15000#3#BO#9000'
seed many "$(for i in $(seq 120); do printf 'P%d#%d#1#' "$i" "$((1000 - i))"; done)@"

"$out/fuzz-online-reply" -max_total_time="$seconds" -max_len=16384 \
    -artifact_prefix="$out/crashes/" -print_final_stats=1 "$out/corpus"
