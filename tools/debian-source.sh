# Fetches a Debian source package whole and applies Debian's patches to it,
# so that a library built from the tree is the one Debian ships (security
# fixes included), not the bare upstream release. Sourced by tools/setup.sh
# and by the scripts that build other copies of the same libraries.
#
#   qw_debian_source <source package> <empty work folder>
#
# Takes the newest version apt lists whose whole source (description,
# upstream tarball, Debian tarball) can be fetched: a security update can be
# listed before the mirror holds its files. Unpacks it, applies
# debian/patches/series in order and prints the patched tree's path on
# stdout; "<work folder>/debian-source.tsv" then holds one tab-separated
# line: the source package, the version taken and the number of patches
# applied. Messages go to stderr. A patch that does not apply stops it
# (status 1) naming the package and the patch: nothing is to be built
# without it. apt must have deb-src entries (tools/setup.sh adds them).

qw_debian_say() { echo "debian-source: $*" >&2; }

# The versions apt lists for a source package, newest first.
qw_debian_versions() {
  local v i sorted=()
  while read -r v; do
    i=${#sorted[@]}
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${sorted[i - 1]}"; do
      sorted[i]="${sorted[i - 1]}"
      i=$((i - 1))
    done
    sorted[i]="$v"
  done < <(apt-cache showsrc "$1" 2>/dev/null |
    awk -v pkg="$1" '/^Package: /{p = $2} /^Version: / && p == pkg && !seen[$2]++ {print $2}')
  [ ${#sorted[@]} -gt 0 ] && printf '%s\n' "${sorted[@]}"
}

# The files a description lists, "sha256 name" a line.
qw_debian_listed() {
  awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && NF == 3 {print $1, $3}' "$1"
}

# Downloads one version into a new folder; true when its description and
# every file it lists are there with the listed checksums. Upstream
# signatures (.asc) are not needed to build, and mirrors often lack them.
qw_debian_fetch() { # package version folder
  local pkg="$1" version="$2" dir="$3" dsc sum file reason=""
  mkdir -p "$dir"
  # apt fails when any listed file is missing, a signature too: what arrived
  # is judged below.
  (cd "$dir" && apt-get source --download-only "$pkg=$version") >"$dir/apt.log" 2>&1 || true
  dsc="$dir/${pkg}_${version#*:}.dsc"
  if [ ! -f "$dsc" ]; then
    reason="no description"
  elif [ -z "$(qw_debian_listed "$dsc")" ]; then
    reason="its description lists no files"
  else
    while read -r sum file; do
      case "$file" in *.asc) continue ;; esac
      if [ ! -f "$dir/$file" ]; then
        reason="$file is missing"
      elif ! echo "$sum  $dir/$file" | sha256sum -c --status; then
        reason="$file does not match its description"
      fi
      [ -n "$reason" ] && break
    done < <(qw_debian_listed "$dsc")
  fi
  [ -z "$reason" ] && return 0
  qw_debian_say "$pkg $version cannot be fetched whole: $reason" \
    "($(grep -m1 '^E:' "$dir/apt.log" || echo 'apt gave no error'))"
  return 1
}

# Unpacks a "3.0 (quilt)" source as dpkg-source does, without its patches:
# the upstream tarball's one top folder is the tree, and the Debian tarball
# replaces any debian/ folder in it. Prints the tree's path.
qw_debian_unpack() { # package description folder-to-unpack-into
  local pkg="$1" dsc="$2" dest="$3" format sum file orig="" deb="" tree
  format="$(awk '/^Format:/ {sub(/^Format: */, ""); print; exit}' "$dsc")"
  if [ "$format" != "3.0 (quilt)" ]; then
    qw_debian_say "$pkg: source format '$format' is not handled"
    return 1
  fi
  while read -r sum file; do
    case "$file" in
      *.asc) ;;
      *.orig.tar.*) orig="$file" ;;
      *.debian.tar.*) deb="$file" ;;
      *) qw_debian_say "$pkg: $file is not handled (upstream components?)"; return 1 ;;
    esac
  done < <(qw_debian_listed "$dsc")
  if [ -z "$orig" ] || [ -z "$deb" ]; then
    qw_debian_say "$pkg: its description lists no upstream or no Debian tarball"
    return 1
  fi
  mkdir -p "$dest"
  tar -xf "$(dirname "$dsc")/$orig" -C "$dest" --no-same-owner || return 1
  tree="$dest"
  if [ "$(ls -A "$dest" | wc -l)" = 1 ] && [ -d "$dest/$(ls -A "$dest")" ]; then
    tree="$dest/$(ls -A "$dest")"
  fi
  rm -rf "$tree/debian"
  tar -xf "$(dirname "$dsc")/$deb" -C "$tree" --no-same-owner || return 1
  echo "$tree"
}

# Applies debian/patches/series in order, read as quilt reads it: '#' starts
# a comment, a patch name may be followed by -pN (-p1 when not). Hunks must
# match without fuzz, as dpkg-source asks; a hunk that does not match, or a
# patch that looks applied already, stops it all. Prints the count applied.
qw_debian_patch() { # package version tree
  local pkg="$1" version="$2" tree="$3" line name opt extra strip out n=0 count=0
  local series="$3/debian/patches/series"
  if [ ! -f "$series" ]; then
    echo 0
    return 0
  fi
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    line="$(sed -E 's/(^|[[:space:]])#.*$//' <<<"$line")"
    read -r name opt extra <<<"$line"
    [ -n "$name" ] || continue
    strip=1
    case "$opt" in
      "") ;;
      -p[0-9]) strip="${opt#-p}" ;;
      *) extra="$opt $extra" ;;
    esac
    if [ -n "${extra// /}" ]; then
      qw_debian_say "$pkg $version: series line $n: option '${extra% }' of patch $name is not handled"
      return 1
    fi
    case "/$name/" in
      */../*)
        qw_debian_say "$pkg $version: series line $n: patch $name lies outside debian/patches"
        return 1
        ;;
    esac
    if [ ! -f "$tree/debian/patches/$name" ]; then
      qw_debian_say "$pkg $version: patch $name is in the series but not in debian/patches"
      return 1
    fi
    if ! out="$(patch -d "$tree" -p"$strip" -t -N -F 0 -u -E -V never --no-backup-if-mismatch \
      --reject-file=- -i "$tree/debian/patches/$name" 2>&1)"; then
      qw_debian_say "$pkg $version: patch $name does not apply; nothing is built without it"
      sed 's/^/    /' <<<"$out" >&2
      return 1
    fi
    count=$((count + 1))
  done <"$series"
  echo "$count"
}

qw_debian_source() { # source-package empty-work-folder
  local pkg="$1" work="$2" versions version newest="" taken="" n=0 tree count
  if [ ! -d "$work" ] || [ -n "$(ls -A "$work")" ]; then
    qw_debian_say "$work is not an empty folder"
    return 1
  fi
  if ! versions="$(qw_debian_versions "$pkg")"; then
    qw_debian_say "apt lists no source of $pkg (no deb-src entries?)"
    return 1
  fi
  for version in $versions; do
    [ -n "$newest" ] || newest="$version"
    n=$((n + 1))
    if qw_debian_fetch "$pkg" "$version" "$work/fetch-$n"; then
      taken="$version"
      break
    fi
  done
  if [ -z "$taken" ]; then
    qw_debian_say "no version of $pkg can be fetched whole"
    return 1
  fi
  [ "$taken" = "$newest" ] ||
    qw_debian_say "$pkg: taking $taken, the newest version whose whole source can be fetched"
  tree="$(qw_debian_unpack "$pkg" "$work/fetch-$n/${pkg}_${taken#*:}.dsc" "$work/src")" || return 1
  count="$(qw_debian_patch "$pkg" "$taken" "$tree")" || return 1
  printf '%s\t%s\t%s\n' "$pkg" "$taken" "$count" >"$work/debian-source.tsv"
  echo "$tree"
}
