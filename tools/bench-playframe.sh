#!/bin/bash
# Play-frame benchmark under Wine (llvmpipe on Xvfb): where the processor time
# goes while the game plays frames with all 30 target slots and all 2000
# particle slots in use. Not part of CI.
#
# Runs one play-frame case of program_win_test under perf with sampling
# switched on only around the timed play frames (logic and drawing up to the
# flip; the test drives perf's control fifo), and splits the samples of the
# game's thread (the busiest thread named after the program) by where they
# land: the program's own module (engine and game, linked statically), the GL
# driver (Mesa's libraries and the code it compiles at run time), Wine, the C
# library and the kernel. The driver's rasterizer threads are counted apart,
# only where their samples fall between the game's thread's first and last
# sample of a frame (perf's switch does not reliably reach them).
# Usage: tools/bench-playframe.sh [case [frames]]
#   cases: PlayFrameWithFullTables (default), PlayFrameWithoutParticles,
#          PlayFrameOwnCode (no GL context); frames default 300
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
case_name="${1:-PlayFrameWithFullTables}"
cmake --preset windows >/dev/null
cmake --build build/windows --target program_win_test >/dev/null
exe="$root/build/windows/program_win_test.exe"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-playframe}"
frames="${2:-300}"
mkdir -p "$out"
rm -f "$out/ctl.fifo" "$out/ack.fifo"
mkfifo "$out/ctl.fifo" "$out/ack.fifo"
# The test opens the fifos through Wine's drive Z:, the root of the host.
winpath() { echo "Z:$1" | tr / '\\'; }
QW_PLAY_FRAMES=$frames QW_PERF_CTL="$(winpath "$out/ctl.fifo")" \
  QW_PERF_ACK="$(winpath "$out/ack.fifo")" \
  perf record -q -e cpu-clock -F 10000 -D -1 --control "fifo:$out/ctl.fifo,$out/ack.fifo" \
  -o "$out/perf.data" -- bash tests/game/screens/wine-documents.sh "$root" "$exe" \
  --gtest_filter="Program.$case_name" </dev/null >"$out/run.log" 2>/dev/null
grep -E "play frame|FAILED" "$out/run.log" || true
python3 - "$out" "$frames" <<'PY'
import bisect, collections, subprocess, sys
out, frames = sys.argv[1], int(sys.argv[2])
lo, hi = 0x400000, 0x400000
for line in open(f"{out}/run.log"):
    if line.startswith("module "):
        lo, hi = (int(v, 16) for v in line.split()[1:3])
driver = ("swrast_dri", "libGL", "libglapi", "libLLVM", "libgallium")
wine = ("ntdll", "opengl32", "kernel32", "kernelbase", "win32u", "winex11", "user32", "gdi32")

def kind(dso, ip):
    if lo <= ip < hi:
        return "own module (engine and game)"
    if dso.startswith("[kernel"):
        return "kernel"
    if dso.startswith("[JIT]") or dso.startswith("perf-") or any(d in dso for d in driver):
        return "GL driver (Mesa, its compiled code)"
    if any(w in dso.lower() for w in wine):
        return "Wine"
    if dso.startswith("lib"):
        return "C library and others"
    return "other (" + dso + ")"

text = subprocess.run(["perf", "script", "-i", f"{out}/perf.data", "-F",
                       "comm,tid,time,ip,dso,period"], capture_output=True, text=True).stdout
per_tid = collections.defaultdict(collections.Counter)
times = collections.defaultdict(list)
rasterizer = []
for line in text.splitlines():
    f = line.split()
    if len(f) < 6:
        continue
    comm, tid, when, period = f[0], f[1], float(f[2].rstrip(":")), int(f[3])
    ip, dso = int(f[4], 16), f[5].strip("()").rsplit("/", 1)[-1]
    if comm.startswith("llvmpipe"):
        rasterizer.append((when, period))
    elif comm.startswith("program_win_tes"):
        per_tid[tid][kind(dso, ip)] += period
        times[tid].append(when)
if not per_tid:
    sys.exit("no samples of the game's thread")
main_tid = max(per_tid, key=lambda t: sum(per_tid[t].values()))
main = per_tid[main_tid]
# The frames as the game's thread was sampled: runs of samples less than a
# millisecond apart.
spans, marks = [], sorted(times[main_tid])
first = last = marks[0]
for t in marks[1:]:
    if t - last > 0.001:
        spans.append((first, last))
        first = t
    last = t
spans.append((first, last))
starts = [s for s, _ in spans]
inside = 0
for when, period in rasterizer:
    i = bisect.bisect_right(starts, when) - 1
    if i >= 0 and when <= spans[i][1]:
        inside += period
print(f"== ms per play frame on the game's thread ({frames} frames, sampled inside them only)")
for k, v in sorted(main.items(), key=lambda kv: -kv[1]):
    print(f"{k:40s} {v / 1e6 / frames:7.3f}")
print(f"{'total':40s} {sum(main.values()) / 1e6 / frames:7.3f}")
print(f"{'rasterizer threads meanwhile, all':40s} {inside / 1e6 / frames:7.3f}")
print(f"{'rasterizer threads, whole run':40s} {sum(p for _, p in rasterizer) / 1e6 / frames:7.3f}")
PY
