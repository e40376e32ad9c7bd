#!/bin/bash
# Makes a fresh Debian 12 machine ready to build and test Quellwick, and is
# quick when it already is:
#  1. Debian packages: the i386 architecture, Wine with the i386 Mesa OpenGL
#     drivers, Xvfb, the MinGW-w64 i686 compilers, GoogleTest, the native -dev
#     libraries and the tools the data generator and the tests use;
#  2. the Windows builds of the libraries the program links, cross-compiled
#     from Debian's own source packages with Debian's patches applied
#     (tools/debian-source.sh) into a cache folder outside the checkout,
#     keyed by version and recipe, so later runs reuse them;
#     share/quellwick-sources.tsv there records what was built;
#  3. the private Wine prefix, and the program Wine runs the others through
#     (tools/wine-wait.c).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${QW_CACHE:-/var/cache/quellwick}"
prefix="${QW_DEPS_PREFIX:-$cache/mingw-i686}"
host=i686-w64-mingw32
jobs="$(nproc)"
. "$here/debian-source.sh"

say() { echo "setup: $*"; }

# --- 1. Debian packages ------------------------------------------------------
packages_i386=(wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386)
packages=(
  wine xvfb xauth xdotool strace
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix mingw-w64-i686-dev
  binutils-mingw-w64-i686 libz-mingw-w64-dev
  cmake ninja-build make autoconf automake libtool pkg-config dpkg-dev patch
  googletest clang libclang-rt-14-dev
  libpng-dev libjpeg62-turbo-dev libtiff-dev zlib1g-dev libopenjp2-7-dev liblcms2-dev
  libtiff-tools libopenjp2-tools
  libogg-dev libvorbis-dev libmpg123-dev
  libcairo2-dev fonts-dejavu-core fonts-dejavu-extra espeak-ng vorbis-tools sox
  imagemagick pngcheck netpbm libjpeg-turbo-progs
  libgif-dev # giflib: the GIF benchmark's reference, never linked into the program
)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
      echo "$p"
  done
}

install_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    need_update=1
  fi
  local missing
  missing="$(missing_packages "${packages[@]}" "${packages_i386[@]}")"
  [ -z "$missing" ] && [ -z "${need_update:-}" ] && return 0
  say "installing: $(echo $missing)"
  apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    $missing >/dev/null
}

# Source entries derived from the machine's own apt sources, so that no
# registry host is written down here.
enable_sources() {
  local src=/etc/apt/sources.list.d/quellwick-src.sources
  [ -f "$src" ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src"
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/quellwick-src.list
    src=/etc/apt/sources.list.d/quellwick-src.list
  fi
  apt-get update -qq
}

# --- 2. Cross-built libraries --------------------------------------------------
# name:debian-source-package. The version is the newest apt's source records
# list whose whole source can be fetched, so the cache follows whatever
# Debian serves for the installed release.
libs=(libpng:libpng1.6 libjpeg:libjpeg-turbo libtiff:tiff libogg:libogg
      libvorbis:libvorbis mpg123:mpg123 openjpeg:openjpeg2 lcms2:lcms2)

cmake_cross() { # source dir, extra args...
  local src="$1"; shift
  cmake -S "$src" -B "$src/_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >/dev/null
  cmake --build "$src/_build" -j "$jobs" >/dev/null
  cmake --install "$src/_build" >/dev/null
}

build_libpng() {
  cmake_cross "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}
build_libjpeg() {
  cmake_cross "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
}
build_libtiff() {
  cmake_cross "$1" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF \
    -Dcxx=OFF -Djpeg=ON -Dzlib=ON
}
# Debian regenerates an autotools package's build files; where its patches
# change their inputs, that has to be done here too.
autoreconf_if_patched() {
  local changed
  changed="$(find "$1" -path "$1/debian" -prune -o \( -name configure.ac -o -name '*.am' \
    -o -name '*.m4' \) -newer "$1/configure" -print -quit)"
  [ -z "$changed" ] || (cd "$1" && autoreconf -fi >/dev/null 2>&1) ||
    { echo "setup: autoreconf failed in $1 ($changed was patched)" >&2; return 1; }
}

build_libogg() { cmake_cross "$1" -DINSTALL_DOCS=OFF; }
build_libvorbis() { cmake_cross "$1" -DOgg_ROOT="$prefix"; }
build_openjpeg() { cmake_cross "$1" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON; }
# Little CMS: only its library and header (the JPEG-2000 codec's ICC profiles).
build_lcms2() {
  autoreconf_if_patched "$1"
  (cd "$1" &&
    ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
      --without-jpeg --without-tiff --without-zlib CC=$host-gcc-posix >/dev/null &&
    make -C src -j "$jobs" >/dev/null && make -C src install >/dev/null &&
    make -C include install >/dev/null)
}
build_mpg123() {
  autoreconf_if_patched "$1"
  (cd "$1" &&
    ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
      --with-cpu=generic_fpu --with-audio=dummy --with-default-audio=dummy \
      CC=$host-gcc-posix CFLAGS="-O2 -msse2 -mfpmath=sse" >/dev/null &&
    make -j "$jobs" >/dev/null && make install >/dev/null)
}

# A library's cache entry is keyed by the version built and by a digest of
# the recipe (the patch step, the build functions, the toolchain file): what
# an older recipe built is built again.
recipe_key() { # name
  {
    # shellcheck disable=SC2046 # one name a word
    declare -f $(compgen -A function qw_debian_) cmake_cross autoreconf_if_patched "build_$1"
    cat "$here/cmake/mingw-i686.cmake"
  } | sha256sum | cut -c1-12
}

# stamps/<name>.tsv: name, source package, version, patches applied, recipe key.
# One run at a time builds and records (the play command and the tests run
# set-up side by side): the others wait, then find the libraries built.
build_libs() {
  export QW_DEPS_PREFIX="$prefix"
  mkdir -p "$prefix/stamps" "$prefix/share"
  exec 8>"$prefix.lock"
  flock 8
  local entry name pkg key stamp work src version patches
  for entry in "${libs[@]}"; do
    name="${entry%%:*}" pkg="${entry#*:}"
    key="$(recipe_key "$name")"
    stamp="$prefix/stamps/$name.tsv"
    if [ "$(cut -f5 "$stamp" 2>/dev/null)" = "$key" ]; then
      [ -n "${QW_RECHECK:-}" ] || continue # built before; QW_RECHECK=1 looks for a newer version
      enable_sources
      [ "$(qw_debian_versions "$pkg" | head -1)" != "$(cut -f3 "$stamp")" ] || continue
    fi
    enable_sources
    work="$(mktemp -d)"
    src="$(qw_debian_source "$pkg" "$work")" || { echo "setup: $name cannot be built" >&2; exit 1; }
    IFS=$'\t' read -r pkg version patches <"$work/debian-source.tsv"
    # The newer version listed may be one the mirror cannot give yet.
    if [ "$(cut -f3,5 "$stamp" 2>/dev/null)" = "$version"$'\t'"$key" ]; then
      rm -rf "$work"
      continue
    fi
    say "cross-building $name $version ($patches Debian patches)"
    "build_$name" "$src"
    rm -rf "$work"
    rm -f "$prefix/stamps/$name-"*
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$pkg" "$version" "$patches" "$key" >"$stamp"
  done
  local record="$prefix/share/quellwick-sources.tsv"
  for entry in "${libs[@]}"; do cut -f1-4 "$prefix/stamps/${entry%%:*}.tsv"; done >"$record.new"
  mv "$record.new" "$record"
  exec 8>&-
}

# The program that Wine runs the others through for their exit code
# (tools/wine-wait.c, tools/wine-env.sh), made again when its source changes.
build_wine_wait() {
  local exe="$cache/bin/wine-wait.exe" key
  key="$(sha256sum <"$here/wine-wait.c" | cut -c1-12)"
  [ -f "$exe" ] && [ "$(cat "$exe.key" 2>/dev/null)" = "$key" ] && return 0
  mkdir -p "$cache/bin"
  local new
  new="$(mktemp "$cache/bin/wine-wait.XXXXXX")"
  "$host-gcc" -O2 -Wall -Wextra -Werror -o "$new" "$here/wine-wait.c"
  chmod 755 "$new"
  mv "$new" "$exe"
  echo "$key" >"$exe.key"
}

install_packages
build_libs
build_wine_wait
"$here/wine-prefix.sh"
say "ready"
