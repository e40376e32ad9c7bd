#!/bin/bash
# Builds the audio library's fuzz targets (WAV, Ogg Vorbis, MP3) with clang's
# libFuzzer (ASan and UBSan) and runs each for a bounded time, side by side
# and at low priority. Not part of CI.
#
# The Vorbis and MP3 targets link copies of libogg, libvorbis and libmpg123
# built from the same Debian sources (patches applied) as the Windows build's,
# compiled with the fuzzer's instrumentation: linked against the system's
# uninstrumented libraries a fuzzer cannot see inside them. Those copies are
# kept in $QW_FUZZ_LIBS (default /var/cache/quellwick/fuzz-audio-libs) and
# built again only when missing.
#
# Usage: tools/fuzz-audio.sh [seconds per target, default 60] [target...]
#        targets: wav vorbis mp3 (default all)
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wav vorbis mp3)
out="${QW_FUZZ_OUT:-/tmp/quellwick-fuzz-audio}"
libs="${QW_FUZZ_LIBS:-/var/cache/quellwick/fuzz-audio-libs}"
jobs="${QW_JOBS:-4}"
# The libraries rely on two idioms that UBSan's checks stop at on their first
# valid file: pointer arithmetic on a null buffer before the first read
# (libogg's sync state) and left shifts into the sign bit (libogg's bit
# reader). Those two checks are off for them; every other check stays on,
# and all of them for this project's own code.
instrument="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=pointer-overflow,shift
  -fno-sanitize-recover=undefined"
instrument="${instrument//$'\n'/ }"
# shellcheck source=tools/debian-source.sh
source "$root/tools/debian-source.sh"
mkdir -p "$out"

# One instrumented library: fetched, patched, built and installed under $libs.
build_lib() { # debian source package
  local pkg="$1" work="$libs/src-$1" tree
  # Built before with the same instrumentation.
  [ "$(tail -1 "$libs/stamps/$pkg" 2>/dev/null)" = "$instrument" ] && return 0
  echo "fuzz-audio: building an instrumented $pkg" >&2
  rm -rf "$work"
  mkdir -p "$work" "$libs/stamps"
  tree="$(qw_debian_source "$pkg" "$work")"
  case "$pkg" in
    mpg123)
      (cd "$tree" && ./configure --prefix="$libs" --enable-static --disable-shared \
        --with-cpu=generic_fpu --with-audio=dummy --with-default-audio=dummy \
        CC=clang CFLAGS="$instrument" >/dev/null &&
        make -j "$jobs" >/dev/null 2>&1 && make install >/dev/null)
      ;;
    *)
      cmake -S "$tree" -B "$tree/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$instrument" -DCMAKE_C_FLAGS_RELEASE="" \
        -DCMAKE_INSTALL_PREFIX="$libs" -DCMAKE_PREFIX_PATH="$libs" -DOgg_ROOT="$libs" -DBUILD_SHARED_LIBS=OFF \
        -DINSTALL_DOCS=OFF -Wno-dev >/dev/null 2>&1
      cmake --build "$tree/_build" -j "$jobs" >/dev/null
      cmake --install "$tree/_build" >/dev/null
      ;;
  esac
  [ -f "$libs/lib/lib${pkg#lib}.a" ] || { echo "fuzz-audio: $pkg did not build" >&2; exit 1; }
  { cat "$work/debian-source.tsv"; echo "$instrument"; } >"$libs/stamps/$pkg"
}

compile() { # target name, sources...
  local name="$1"
  shift
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" -isystem "$libs/include" "$@" \
    "$libs/lib/libvorbisfile.a" "$libs/lib/libvorbis.a" "$libs/lib/libogg.a" \
    "$libs/lib/libmpg123.a" -lm -o "$out/$name"
}

for pkg in libogg libvorbis mpg123; do build_lib "$pkg"; done
audio=("$root/platform/decoder.cpp" "$root/platform/wavdecoder.cpp"
  "$root/platform/vorbisdecoder.cpp" "$root/platform/vorbisheaders.cpp"
  "$root/platform/oggpages.cpp" "$root/platform/mp3decoder.cpp")
for t in "${targets[@]}"; do
  compile "fuzz_$t" "$root/tests/platform/fuzz/fuzz_$t.cpp" "${audio[@]}"
done

# Seeds: a few small valid files made by sox and oggenc when they are there.
seed() { # target, file name, command...
  local dir="$out/corpus-$1" file="$out/corpus-$1/$2"
  mkdir -p "$dir"
  shift 2
  [ -s "$file" ] || "${@/@OUT@/$file}" >/dev/null 2>&1 || rm -f "$file"
}
seed wav m8.wav sox -n -r 8000 -b 8 -c 1 @OUT@ synth 0.01 sine 440
seed wav s16.wav sox -n -r 22050 -b 16 -c 2 @OUT@ synth 0.01 sine 440
seed vorbis m.ogg sox -n -r 8000 -c 1 @OUT@ synth 0.05 sine 440
seed vorbis s.ogg sox -n -r 44100 -c 2 @OUT@ synth 0.05 sine 440
seed mp3 m.mp3 sox -n -r 22050 -c 1 @OUT@ synth 0.05 sine 440
seed mp3 s.mp3 sox -n -r 44100 -c 2 @OUT@ synth 0.05 sine 440

# libvorbisfile loses the list of a link's stream serial numbers (8 bytes)
# when the headers of a link found while seeking are damaged; that leak is
# the library's and is left out, every other one is reported.
printf 'leak:_add_serialno\n' >"$out/lsan.supp"
export LSAN_OPTIONS="suppressions=$out/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
pids=()
for t in "${targets[@]}"; do
  nice -n 10 "$out/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=512 \
    -timeout=2 -print_final_stats=1 "$out/corpus-$t" >"$out/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for t in "${targets[@]}"; do
  echo "== fuzz_$t"
  grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|ERROR|SUMMARY|slow-unit|Test unit written" \
    "$out/fuzz_$t.log" | tail -8
done
exit $status
