# Sourced by the image library's fuzz and benchmark scripts: the portable
# sources of the library (every folder but the Windows one) and the native
# libraries they link, so a new codec needs no edit in each script.
# Sets: imagelib_sources (array), imagelib_native_libs (array),
# imagelib_native_flags (array: include folders of the libraries).
shopt -s nullglob
imagelib_sources=("$root"/imagelib/*.cpp "$root"/imagelib/codecs/*.cpp
  "$root"/imagelib/transform/*.cpp)
shopt -u nullglob
imagelib_native_libs=(-lpng -lz -ltiff -lopenjp2 -llcms2 -ljpeg)
imagelib_native_flags=(-I/usr/include/openjpeg-2.5)
