#!/bin/bash
# Runs a saved-file test program under Wine against a real documents folder
# that belongs to nobody: a throw-away copy of the Wine prefix whose user
# folders point into a temporary HOME. The developer's own documents folder
# (which the shared prefix links to their HOME) is never touched.
# Usage: wine-documents.sh <repo root> program.exe [args...]
set -u
root="$1"
shift
base="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
QW_WINEPREFIX="$base" "$root/tools/wine-prefix.sh" || exit 1

sandbox="$(mktemp -d "${TMPDIR:-/tmp}/qw-documents.XXXXXX")" || exit 1
cleanup() {
    WINEPREFIX="$sandbox/prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$sandbox"
}
trap cleanup EXIT

"$root/tools/wine-prefix-copy.sh" "$base" "$sandbox/prefix" || exit 1
mkdir -p "$sandbox/home/Documents"
for docs in "$sandbox"/prefix/drive_c/users/*/Documents; do
    [ -e "$docs" ] || [ -L "$docs" ] || continue
    rm -rf "$docs"
    ln -s "$sandbox/home/Documents" "$docs"
done

HOME="$sandbox/home" QW_WINEPREFIX="$sandbox/prefix" QW_SAVED_SANDBOX=1 \
    "$root/tools/wine-run.sh" "$@"
