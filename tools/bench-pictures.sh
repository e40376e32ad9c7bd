#!/bin/bash
# Picture drawing benchmark under Wine (llvmpipe on Xvfb): one frame of 2000
# alpha-blended 16 x 16 blits and 30 turned 100 x 100 blits from one
# 1024 x 1024 sheet, flipped without a frame cap. Not part of CI.
#
# Prints the benchmark's own figures (median frame time; the engine's own
# time per frame with no GL context current, minus the bare gl calls), then,
# when perf is available, a second measure of the engine's own processor
# time: profiler samples of the benchmark's main thread that land inside the
# program's own module (engine and benchmark code; the GL driver, Wine and
# the C runtime DLLs live elsewhere), taken over two runs of different
# lengths so that start-up and the sheet's creation cancel out.
# Then the same frame through the picture interface on both renderers
# (OpenGL and Direct3D 7) in turns, three runs each, and the ratio of their
# median frame times.
# Usage: tools/bench-pictures.sh [frames, default 300]   (QW_BENCH_PERF=0 skips perf)
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
frames="${1:-300}"
cmake --preset windows >/dev/null
cmake --build build/windows --target engine_pictures_bench engine_renderers_bench >/dev/null
exe="$root/build/windows/tests/engine/engine_pictures_bench.exe"

echo "== benchmark ($frames frames)"
tools/wine-run.sh "$exe" "$frames" </dev/null 2>/dev/null

echo "== both renderers through the picture interface ($frames frames, three runs each)"
both="$root/build/windows/tests/engine/engine_renderers_bench.exe"
runs=""
for _ in 1 2 3; do
  for renderer in 2 0; do
    ms=$(tools/wine-run.sh "$both" "$renderer" "$frames" </dev/null 2>/dev/null |
      sed -n 's/^median frame ms //p')
    echo "renderer $renderer: median frame ms $ms"
    runs="$runs $renderer:$ms"
  done
done
python3 - $runs <<'PY'
import statistics, sys
ms = {"2": [], "0": []}
for run in sys.argv[1:]:
    renderer, value = run.split(":")
    if value:
        ms[renderer].append(float(value))
gl, d3d = statistics.median(ms["2"]), statistics.median(ms["0"])
print(f"median of runs: OpenGL {gl:.3f} ms, Direct3D 7 {d3d:.3f} ms per frame")
print(f"Direct3D 7 / OpenGL frame time ratio {d3d / gl:.2f}")
PY

if [ "${QW_BENCH_PERF:-1}" = 0 ] || ! command -v perf >/dev/null; then
  exit 0
fi
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-pictures}"
mkdir -p "$out"
short=200
long=1200
for n in $short $long; do
  perf record -q -e cpu-clock -F 5000 -o "$out/perf-$n.data" -- \
    tools/wine-run.sh "$exe" "$n" --no-noop </dev/null >"$out/run-$n.log" 2>/dev/null
done
echo "== profiler samples in the program's own module ($short and $long frames)"
python3 - "$out" "$short" "$long" <<'PY'
import subprocess, sys
out, short, long_ = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def own_ms(n):
    lo = hi = None
    for line in open(f"{out}/run-{n}.log"):
        if line.startswith("module "):
            lo, hi = (int(v, 16) for v in line.split()[1:3])
    script = subprocess.run(["perf", "script", "-i", f"{out}/perf-{n}.data",
                             "-F", "comm,ip,period"], capture_output=True, text=True).stdout
    total = 0
    for line in script.splitlines():
        f = line.split()
        if len(f) == 3 and f[0].startswith("engine_pictur") and lo <= int(f[2], 16) < hi:
            total += int(f[1])
    return total / 1e6
a, b = own_ms(short), own_ms(long_)
print(f"own-module processor time: {a:.1f} ms ({short} frames), {b:.1f} ms ({long_} frames)")
print(f"engine own ms per frame (difference) {(b - a) / (long_ - short):.3f}")
PY
