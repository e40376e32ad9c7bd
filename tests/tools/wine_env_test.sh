#!/bin/bash
# Wine's audio drivers are turned off exactly where the machine has no way to
# play sound: no card in the kernel's list and no sound server. The cards
# lists are in the kernel's own format (/proc/asound/cards).
# Usage: wine_env_test.sh <repo root>
set -u
root="$1"
tmp="$(mktemp -d /tmp/qw-wine-env.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
failures=0

printf -- '--- no soundcards ---\n' >"$tmp/none"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n' >"$tmp/one"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n 1 [Device         ]: USB-Audio - USB Audio Device\n                      USB Audio at usb-0000:00:14.0-2, full speed\n' >"$tmp/two"
mkdir -p "$tmp/run-pulse/pulse" "$tmp/run-empty"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "$tmp/run-pulse/pulse/native"

# overrides <cards list> <runtime folder> [PULSE_SERVER] [caller's overrides]
overrides() {
    (
        unset PULSE_SERVER WINEDLLOVERRIDES
        [ -n "${3:-}" ] && export PULSE_SERVER="$3"
        [ -n "${4:-}" ] && export WINEDLLOVERRIDES="$4"
        export QW_SOUND_CARDS="$1" XDG_RUNTIME_DIR="$2"
        . "$root/tools/wine-env.sh"
        echo "$WINEDLLOVERRIDES"
    )
}

base="mscoree,mshtml=;winemenubuilder.exe=d"
off="$base;winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"
# what | cards list | runtime folder | PULSE_SERVER | caller's | expected
cases=(
    "no card, no server|$tmp/none|$tmp/run-empty|||$off"
    "no sound support in the kernel at all|$tmp/missing|$tmp/run-empty|||$off"
    "one card|$tmp/one|$tmp/run-empty|||$base"
    "two cards|$tmp/two|$tmp/run-empty|||$base"
    "no card, a sound server's socket|$tmp/none|$tmp/run-pulse|||$base"
    "no card, a sound server named|$tmp/none|$tmp/run-empty|tcp:10.0.0.2||$base"
    "no card, the caller's own overrides kept|$tmp/none|$tmp/run-empty||x.dll=d|x.dll=d"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what cards run server caller expected <<<"$row"
    got="$(overrides "$cards" "$run" "$server" "$caller")"
    if [ "$got" = "$expected" ]; then
        echo "ok: $what"
    else
        echo "FAIL: $what: WINEDLLOVERRIDES=$got, expected $expected"
        failures=$((failures + 1))
    fi
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
