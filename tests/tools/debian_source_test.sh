#!/bin/bash
# The Debian source step of the set-up, without the network: small source
# packages are made here (an upstream tarball, a Debian tarball with its
# patch series, a description) and served by stand-ins for apt-cache and
# apt-get. A patched tree must be the upstream one with the series applied
# in order; a patch that cannot be applied as it stands must stop the step,
# naming the package and that patch.
# Usage: debian_source_test.sh <repo root>
set -u
root="$1"
tmp="$(mktemp -d /tmp/qw-debian-source.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- apt stand-ins: $mirror/<package>/versions lists the versions in apt's
# order, $mirror/<package>/<version>/ holds the files the mirror has.
mirror="$tmp/mirror"
mkdir -p "$tmp/bin"
cat >"$tmp/bin/apt-cache" <<EOF
#!/bin/bash
[ "\$1" = showsrc ] || exit 100
[ -f "$mirror/\$2/versions" ] || exit 0
while read -r v; do printf 'Package: %s\nBinary: %s\nVersion: %s\n\n' "\$2" "\$2" "\$v"; done \
  <"$mirror/\$2/versions"
# A source package that builds a binary of that name is shown too.
printf 'Package: other\nBinary: %s\nVersion: 99.0-1\n\n' "\$2"
EOF
cat >"$tmp/bin/apt-get" <<EOF
#!/bin/bash
[ "\$1 \$2" = "source --download-only" ] || exit 100
pkg="\${3%%=*}" version="\${3#*=}"
status=0
for f in \$(cat "$mirror/\$pkg/\$version/listed"); do
  if [ -f "$mirror/\$pkg/\$version/\$f" ]; then
    cp "$mirror/\$pkg/\$version/\$f" .
  else
    echo "E: Failed to fetch http://mirror.invalid/\$f  404  Not Found" >&2
    status=100
  fi
done
exit \$status
EOF
chmod +x "$tmp/bin/apt-cache" "$tmp/bin/apt-get"

# source <package> <version> <upstream folder> <debian folder> [missing file...]:
# puts a source package on the mirror; the files named after it are listed
# in its description but absent from the mirror.
source_package() {
  local pkg="$1" version="$2" upstream="$3" debian="$4" dir files f
  shift 4
  dir="$mirror/$pkg/$version"
  mkdir -p "$dir"
  echo "$version" >>"$mirror/$pkg/versions"
  tar -czf "$dir/${pkg}_${version%-*}.orig.tar.gz" -C "$(dirname "$upstream")" "$(basename "$upstream")"
  tar -cJf "$dir/${pkg}_$version.debian.tar.xz" -C "$debian" debian
  echo upstream-signature >"$dir/${pkg}_${version%-*}.orig.tar.gz.asc"
  files=("${pkg}_${version%-*}.orig.tar.gz" "${pkg}_${version%-*}.orig.tar.gz.asc"
    "${pkg}_$version.debian.tar.xz")
  {
    printf 'Format: 3.0 (quilt)\nSource: %s\nVersion: %s\nChecksums-Sha256:\n' "$pkg" "$version"
    for f in "${files[@]}"; do
      printf ' %s %s %s\n' "$(sha256sum <"$dir/$f" | cut -d' ' -f1)" "$(stat -c %s "$dir/$f")" "$f"
    done
  } >"$dir/${pkg}_$version.dsc"
  printf '%s\n' "${pkg}_$version.dsc" "${files[@]}" >"$dir/listed"
  for f in "$@"; do rm -f "$dir/$f"; done
}

# debian <folder> <series text> [patch-name patch-text]...: a Debian folder.
debian() {
  local d="$1/debian/patches"
  mkdir -p "$d"
  printf '%s' "$2" >"$d/series"
  mkdir -p "$1/debian/source"
  echo "3.0 (quilt)" >"$1/debian/source/format"
  shift 2
  while [ $# -gt 1 ]; do
    printf '%s' "$2" >"$d/$1"
    shift 2
  done
}

# The upstream release: one text file, and a debian/ folder of its own that
# Debian's replaces.
upstream="$tmp/up/greet-1.0"
mkdir -p "$upstream/debian"
printf 'hello\nsee you\n' >"$upstream/greeting.txt"
echo upstream >"$upstream/debian/rules"

first=$'--- a/greeting.txt\n+++ b/greeting.txt\n@@ -1,2 +1,2 @@\n-hello\n+hello world\n see you\n'
# Made against the tree with the first applied, and with no leading folder.
second=$'--- greeting.txt\n+++ greeting.txt\n@@ -1,2 +1,2 @@\n-hello world\n+hello, world\n see you\n'
# Would fail after the first: it must be read as a comment.
commented=$'--- a/greeting.txt\n+++ b/greeting.txt\n@@ -1 +1 @@\n-hello\n+bye\n'
# Its context line differs from the file: it applies only with fuzz.
fuzzy=$'--- a/greeting.txt\n+++ b/greeting.txt\n@@ -1,2 +1,2 @@\n-hello world\n+hi world\n see you later\n'
wrong=$'--- a/greeting.txt\n+++ b/greeting.txt\n@@ -1,2 +1,2 @@\n-goodbye\n+farewell\n see you\n'

series=$'# applied top to bottom\nfirst.patch\n#commented.patch\n\nsecond.patch -p0 # a plain diff\n'
debian "$tmp/greet-1" $'first.patch\n' first.patch "$first"
debian "$tmp/greet-2" "$series" first.patch "$first" second.patch "$second" \
  commented.patch "$commented"
# greet: 1.0-1 and 1.0-2 are whole (1.0-2 without its upstream signature);
# 1.0-3, the newest, lacks its Debian tarball on the mirror.
source_package greet 1.0-1 "$upstream" "$tmp/greet-1"
source_package greet 1.0-3 "$upstream" "$tmp/greet-2" greet_1.0-3.debian.tar.xz
source_package greet 1.0-2 "$upstream" "$tmp/greet-2" greet_1.0.orig.tar.gz.asc

# Packages whose patches cannot be applied as they stand, each a single version.
debian "$tmp/bad" $'first.patch\nwrong.patch\n' first.patch "$first" wrong.patch "$wrong"
source_package bad 1.0-1 "$upstream" "$tmp/bad"
debian "$tmp/fuzz" $'first.patch\nfuzzy.patch\n' first.patch "$first" fuzzy.patch "$fuzzy"
source_package fuzz 1.0-1 "$upstream" "$tmp/fuzz"
debian "$tmp/twice" $'first.patch\nagain.patch\n' first.patch "$first" again.patch "$first"
source_package twice 1.0-1 "$upstream" "$tmp/twice"
debian "$tmp/lost" $'first.patch\nmissing.patch\n' first.patch "$first"
source_package lost 1.0-1 "$upstream" "$tmp/lost"
debian "$tmp/option" $'first.patch -R\n' first.patch "$first"
source_package option 1.0-1 "$upstream" "$tmp/option"
source_package gone 1.0-1 "$upstream" "$tmp/greet-1" gone_1.0-1.debian.tar.xz
source_package gone 1.0-2 "$upstream" "$tmp/greet-1" gone_1.0.orig.tar.gz
source_package altered 1.0-1 "$upstream" "$tmp/greet-1"
echo altered >>"$mirror/altered/1.0-1/altered_1.0.orig.tar.gz"

export PATH="$tmp/bin:$PATH"
. "$root/tools/debian-source.sh"

# run <package>: the step in a new work folder; sets out, err, status, work.
run() {
  work="$tmp/work-$1"
  mkdir -p "$work"
  # As the set-up runs it: stopping at the first command that fails.
  out="$(set -euo pipefail; qw_debian_source "$1" "$work" 2>"$tmp/err")"
  status=$?
  err="$(cat "$tmp/err")"
}

run greet
tree="$out"
before=$failures
if [ $status -ne 0 ]; then
  fail "greet: status $status: $err"
else
  [[ "$tree" == "$work"/* ]] && [ -f "$tree/greeting.txt" ] ||
    fail "greet: printed '$out', not the tree in the work folder"
  got="$(cat "$tree/greeting.txt")"
  [ "$got" = $'hello, world\nsee you' ] || fail "greet: greeting.txt is '$got'"
  [ -e "$tree/debian/rules" ] && fail "greet: the upstream debian/ folder was kept"
  [ -f "$tree/debian/patches/series" ] || fail "greet: no Debian folder in the tree"
  got="$(cat "$work/debian-source.tsv")"
  [ "$got" = $'greet\t1.0-2\t2' ] || fail "greet: record '$got'"
  [[ "$err" == *"greet 1.0-3 cannot be fetched whole"*"taking 1.0-2"* ]] ||
    fail "greet: the fallback from 1.0-3 to 1.0-2 is not told: $err"
fi
[ $failures -eq "$before" ] && echo "ok: the newest whole version, patched in series order"

# package | text the error must hold
cases=(
  "bad|bad 1.0-1: patch wrong.patch does not apply"
  "fuzz|fuzz 1.0-1: patch fuzzy.patch does not apply"
  "twice|twice 1.0-1: patch again.patch does not apply"
  "lost|lost 1.0-1: patch missing.patch is in the series"
  "option|option 1.0-1: series line 1: option '-R' of patch first.patch"
  "gone|no version of gone can be fetched whole"
  "altered|altered_1.0.orig.tar.gz does not match"
  "unknown|apt lists no source of unknown"
)
for row in "${cases[@]}"; do
  IFS='|' read -r pkg expected <<<"$row"
  run "$pkg"
  if [ $status -eq 0 ] || [ -n "$out" ] || [ -e "$work/debian-source.tsv" ]; then
    fail "$pkg: status $status, printed '$out'"
  elif [[ "$err" != *"$expected"* ]]; then
    fail "$pkg: the error does not say '$expected': $err"
  else
    echo "ok: $pkg stops: $expected"
  fi
done

# The work folder must be empty: what is in it is not the caller's to lose.
mkdir -p "$tmp/full"
touch "$tmp/full/keep"
if qw_debian_source greet "$tmp/full" >/dev/null 2>&1 || [ ! -e "$tmp/full/keep" ]; then
  fail "a work folder that is not empty was used"
else
  echo "ok: a work folder that is not empty is refused"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
