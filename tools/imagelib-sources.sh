# Sourced by the image library's fuzz and benchmark scripts: the portable
# sources of the library (every folder but the Windows one) and the native
# libraries they link, so a new codec needs no edit in each script.
# Sets: imagelib_sources (array), imagelib_native_libs (array),
# imagelib_native_flags (array: include folders of the libraries), and for
# the 32-bit Windows build with the cross-built libraries under
# $imagelib_deps: imagelib_windows_sources (the Windows folder, which the
# dispatch needs there), imagelib_windows_flags and imagelib_windows_libs
# (arrays); and qw_native_bench, which builds a benchmark natively.
shopt -s nullglob
imagelib_sources=("$root"/imagelib/*.cpp "$root"/imagelib/codecs/*.cpp
  "$root"/imagelib/transform/*.cpp)
imagelib_windows_sources=("$root"/imagelib/win/*.cpp)
shopt -u nullglob
imagelib_native_libs=(-lpng -lz -ltiff -lopenjp2 -llcms2 -ljpeg)
imagelib_native_flags=(-I/usr/include/openjpeg-2.5)
imagelib_deps="${QW_DEPS_PREFIX:-/var/cache/quellwick/mingw-i686}"
imagelib_windows_flags=(-I"$imagelib_deps/include" -I"$imagelib_deps/include/openjpeg-2.5"
  -DOPJ_STATIC)
imagelib_windows_libs=("$imagelib_deps/lib/libtiff.a" "$imagelib_deps/lib/libopenjp2.a"
  "$imagelib_deps/lib/liblcms2.a" "$imagelib_deps/lib/libpng.a" "$imagelib_deps/lib/libjpeg.a"
  -lz -lgdi32 -luser32)

# qw_native_bench <name> [more arguments...]: tests/imagelib/codecs/<name>.cpp
# built over the portable library, optimised and without sanitizers, into
# $out/<name>; the arguments after the name follow the libraries.
qw_native_bench() {
  local name="$1"
  shift
  g++ -std=c++17 -O2 -DNDEBUG -I"$root" "${imagelib_native_flags[@]}" \
    "$root/tests/imagelib/codecs/$name.cpp" "${imagelib_sources[@]}" \
    "${imagelib_native_libs[@]}" "$@" -o "$out/$name"
}
