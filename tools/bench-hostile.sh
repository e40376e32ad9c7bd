#!/bin/bash
# Benchmark, not a test: decodes each hostile file (the table in
# tests/imagelib/codecs/hostile/) in a process of its own, natively,
# optimised and without sanitizers, and prints how it ended, its time and
# its peak memory beyond what the process held before, against the budget:
# at most 3 s, and at most the case's memory budget.
# Usage: tools/bench-hostile.sh [--windows] [--against REV] [name-part...]
#   --windows: the 32-bit Windows build (optimised, with the cross-built
#     libraries) under Wine, where the WMF rows live: memory is the peak of
#     the process's working set and of its committed memory.
#   --against REV: also builds the image library as it is at git revision
#     REV (with today's table of files) and runs every case with both, one
#     after the other, so that before and after come from one run.
#   name-part: run only the cases whose name holds one of these.
#   QW_BENCH_LIMIT: seconds after which a decode is stopped (default 600).
#   QW_BENCH_OUT: where the programs go.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-hostile}"
limit="${QW_BENCH_LIMIT:-600}"
against=""
windows=""
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi
if [ "${1:-}" = "--against" ]; then
  against="$2"
  shift 2
fi
mkdir -p "$out"
hostile="$root/tests/imagelib/codecs/hostile"
rows=("$hostile"/hostile_*.cpp)
rows=("${rows[@]/*hostile_test.cpp/}")

# build <name> <tree>: the child program over the library sources of tree.
build() {
  local name="$1" tree="$2"
  local imagelib_sources imagelib_native_libs imagelib_native_flags
  local imagelib_windows_sources imagelib_windows_flags imagelib_windows_libs
  root="$tree" . "$root/tools/imagelib-sources.sh"
  if [ -n "$windows" ]; then
    i686-w64-mingw32-g++-posix -std=c++17 -O2 -DNDEBUG -msse2 -mfpmath=sse -I"$tree" -I"$root" \
      "${imagelib_windows_flags[@]}" ${rows[@]} "${imagelib_sources[@]}" \
      "${imagelib_windows_sources[@]}" "${imagelib_windows_libs[@]}" -lpsapi \
      -static -static-libgcc -static-libstdc++ -o "$out/$name.exe"
    # A wrapper of the same name, so that both builds run alike.
    printf '#!/bin/bash\nexec "%s" "%s" "$@"\n' "$root/tools/wine-run.sh" "$out/$name.exe" \
      >"$out/$name"
    chmod +x "$out/$name"
    return
  fi
  g++ -std=c++17 -O2 -DNDEBUG -I"$tree" -I"$root" "${imagelib_native_flags[@]}" \
    ${rows[@]} "${imagelib_sources[@]}" "${imagelib_native_libs[@]}" -o "$out/$name"
}

build hostile_decode "$root"
programs=(hostile_decode)
if [ -n "$against" ]; then
  before="$out/tree-before"
  rm -rf "$before" && mkdir -p "$before"
  git -C "$root" archive "$against" imagelib | tar -x -C "$before"
  build hostile_decode_before "$before"
  programs=(hostile_decode_before hostile_decode)
fi

# run <program> <case> <budget>: "<end> | <seconds> | <rss MB> | <vm MB> | verdict"
run() {
  local report end stats verdict
  report="$(QW_RUN_TIMEOUT="$limit" timeout -s KILL "$((limit + 30))" "$out/$1" --stats "$2" 2>&1 |
    tr -d '\r')" || true
  end="$(head -n 1 <<<"$report")"
  stats="$(grep '^seconds ' <<<"$report" || true)"
  if [ -z "$stats" ]; then
    printf '%-40.40s | %9s | %8s | %8s | %s' "${end:-no end (stopped after $limit s or died)}" \
      - - - FAULT
    return
  fi
  read -r _ seconds _ rss _ vm <<<"$stats"
  verdict="$(awk -v s="$seconds" -v m="$rss" -v b="$3" \
    'BEGIN { v = ""; if (s > 3) v = v "slow "; if (m > b) v = v "over"; print v == "" ? "ok" : v }')"
  printf '%-40.40s | %9s | %8s | %8s | %s' "$end" "$seconds" "$rss" "$vm" "$verdict"
}

printf '%-34s %-6s %8s | %-40s | %9s | %8s | %8s | %s\n' case build budget end seconds "rss MB" \
  "vm MB" "within 3 s and budget"
"$out/hostile_decode" --list | tr -d '\r' | while read -r name budget size; do
  if [ $# -gt 0 ]; then
    wanted=0
    for part in "$@"; do [[ "$name" == *"$part"* ]] && wanted=1; done
    [ $wanted = 1 ] || continue
  fi
  for program in "${programs[@]}"; do
    label=after
    [ "$program" = hostile_decode_before ] && label=before
    [ ${#programs[@]} = 1 ] && label=now
    printf '%-34.34s %-6s %8s | %s\n' "$name ($size B)" "$label" "$budget" "$(run "$program" "$name" "$budget")"
  done
done
