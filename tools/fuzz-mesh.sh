#!/bin/bash
# Builds the mesh readers' fuzz targets (scene export, MilkShape ASCII,
# binary) with clang's libFuzzer under ASan and UBSan, seeds each with the
# mesh fixtures and runs each for a bounded time (or a number of
# executions). Not part of CI.
# Usage: tools/fuzz-mesh.sh [seconds per target, default 60] [target...]
#   QW_FUZZ_RUNS: stop each target after this many executions instead.
#   QW_FUZZ_OUT: where the binaries, corpora and crash files go.
#   QW_FUZZ_PARALLEL=1: run the targets at the same time.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-mesh}"
fixtures="$root/tests/fixtures/engine/mesh"
mkdir -p "$out/crashes"
export QW_FUZZ_DIR="$out"

# name : reader number : seed files (globs in the fixture folder) : largest input
targets=(
  "ase:0:*.ase:8192"
  "milkshape:1:*.txt:8192"
  "binary:2::4096"
)
wanted=("$@")

sources=("$root"/engine/mesh/*.cpp "$root/engine/system/KSystem.cpp" "$root/engine/system/KLogFiles.cpp"
  "$root/engine/system/KSystemHost.cpp")

# A binary mesh seed: one triangle, its texture named, written from the
# layout (272-byte header, 24-byte vertices, 96-byte faces, little-endian).
binary_seed() {
  python3 - "$1" <<'PY'
import struct, sys
name = b"maps/wood.bmp".ljust(260, b"\0")
out = b" d3k" + name + struct.pack("<II", 3, 1)
for p in ((0, 0, 0), (1, 0, 0), (0, 1, 0)):
    out += struct.pack("<6f", *p, 0, 0, 1)
out += struct.pack("<3I3f", 0, 1, 2, 0, 0, 1)
for uv in ((0, 0), (1, 0), (0, 1)):
    out += struct.pack("<2f", *uv) + b"\0" * 16
open(sys.argv[1], "wb").write(out)
PY
}

run() {
  local name="$1" maxlen="$2" bin="$out/fuzz_mesh_$1"
  local limit=(-max_total_time="$seconds") dict=()
  [ -n "${QW_FUZZ_RUNS:-}" ] && limit=(-runs="$QW_FUZZ_RUNS")
  [ "$name" = ase ] && dict=(-dict="$root/tests/engine/mesh/fuzz_mesh_ase.dict")
  if ! "$bin" "${limit[@]}" "${dict[@]}" -max_len="$maxlen" -rss_limit_mb=2048 -timeout=30 \
    -artifact_prefix="$out/crashes/$name-" -print_final_stats=1 "$out/corpus-$name" \
    >"$out/fuzz_mesh_$name.log" 2>&1; then
    echo "== $name"
    tail -40 "$out/fuzz_mesh_$name.log"
    return 1
  fi
  echo "== $name"
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY" \
    "$out/fuzz_mesh_$name.log" | tail -4
}

pids=()
status=0
for entry in "${targets[@]}"; do
  IFS=: read -r name reader seeds maxlen <<<"$entry"
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" -DQW_MESH_READER="$reader" \
    "$root/tests/engine/mesh/fuzz_mesh_reader.cpp" "${sources[@]}" -o "$out/fuzz_mesh_$name"
  mkdir -p "$out/corpus-$name"
  (cd "$fixtures" && for f in $seeds; do [ -e "$f" ] && cp "$f" "$out/corpus-$name/"; done) || true
  [ "$name" = binary ] && binary_seed "$out/corpus-$name/triangle.bin"
  if [ "${QW_FUZZ_PARALLEL:-0}" = 1 ]; then
    run "$name" "$maxlen" & pids+=($!)
  else
    run "$name" "$maxlen" || status=1
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
