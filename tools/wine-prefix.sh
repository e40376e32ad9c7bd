#!/bin/bash
# Makes the private Wine prefix once (32-bit, no Mono/Gecko install prompts).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
[ -f "$WINEPREFIX/.quellwick-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
lock="$WINEPREFIX.lock"
exec 9>"$lock"
flock 9
[ -f "$WINEPREFIX/.quellwick-ready" ] && exit 0
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wine-prefix: wineboot failed" >&2; exit 1; }
timeout 60 wineserver -w
touch "$WINEPREFIX/.quellwick-ready"
