#!/bin/bash
# Copies the shared Wine prefix to a throw-away folder for one test run.
# Tests running at the same time make and remove temporary files inside the
# shared prefix while it is copied; a file that vanishes mid-copy is not
# needed by the copy, so only other copy errors fail.
# Usage: wine-prefix-copy.sh <shared prefix> <new folder>
set -u
errors="$(cp -a "$1" "$2" 2>&1)" && exit 0
others="$(printf '%s\n' "$errors" | grep -v 'No such file or directory')"
[ -z "$others" ] && [ -d "$2/drive_c" ] && exit 0
printf '%s\n' "$errors" >&2
exit 1
