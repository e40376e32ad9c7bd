#!/bin/bash
# Wine's audio drivers are turned off exactly where the machine has no way to
# play sound: no card in the kernel's list and no sound server. The cards
# lists are in the kernel's own format (/proc/asound/cards), the client
# settings in PulseAudio's (client.conf).
# Usage: wine_env_test.sh <repo root>
set -u
root="$1"
tmp="$(mktemp -d /tmp/qw-wine-env.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
failures=0

printf -- '--- no soundcards ---\n' >"$tmp/none"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n' >"$tmp/one"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n 1 [Device         ]: USB-Audio - USB Audio Device\n                      USB Audio at usb-0000:00:14.0-2, full speed\n' >"$tmp/two"
socket() { # socket <path>: a Unix socket there, as a server leaves it
    mkdir -p "$(dirname "$1")"
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$1"
}
socket "$tmp/run-pulse/pulse/native"
socket "$tmp/run-system/pulse/native"
mkdir -p "$tmp/run-empty" "$tmp/home-empty" "$tmp/etc-empty"
# Client settings: a server named, for the player (under XDG_CONFIG_HOME or
# under HOME) and system-wide (in client.conf or in a drop-in file beside it).
conf() { # conf <file> <lines...>
    mkdir -p "$(dirname "$1")"
    local file="$1"
    shift
    printf '%s\n' "$@" >"$file"
}
conf "$tmp/user-server/pulse/client.conf" 'default-server = tcp:10.0.0.2'
conf "$tmp/home-server/.config/pulse/client.conf" 'default-server=unix:/tmp/pulse-elsewhere/native'
conf "$tmp/etc-server/client.conf" '; autospawn = yes' '  default-server = tcp:sound.example.org:4713'
conf "$tmp/etc-dropin/client.conf" '; default-server ='
conf "$tmp/etc-dropin/client.conf.d/50-server.conf" 'default-server = tcp:10.0.0.2'
# Settings that name no server: every line a comment, as Debian ships them,
# and a server left empty.
conf "$tmp/etc-commented/client.conf" '; default-sink =' '; default-server =' \
    '# default-server = tcp:10.0.0.2' '; auto-connect-localhost = no'
conf "$tmp/user-empty/pulse/client.conf" 'default-server =' 'default-sink = speakers'

# overrides <cards list> <caller's overrides> [VAR=value...]: the machine has
# no sound server's socket, no client settings and no system-wide server
# unless a VAR=value gives one.
overrides() {
    (
        unset PULSE_SERVER WINEDLLOVERRIDES XDG_CONFIG_HOME
        export QW_SOUND_CARDS="$1" XDG_RUNTIME_DIR="$tmp/run-empty" HOME="$tmp/home-empty" \
            QW_PULSE_SYSTEM_CONFIG="$tmp/etc-empty" QW_PULSE_SYSTEM_SOCKET="$tmp/run-empty/native"
        [ -n "$2" ] && export WINEDLLOVERRIDES="$2"
        shift 2
        [ $# -gt 0 ] && export "$@"
        . "$root/tools/wine-env.sh"
        echo "$WINEDLLOVERRIDES"
    )
}

base="mscoree,mshtml=;winemenubuilder.exe=d"
off="$base;winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"
# what | cards list | caller's | the machine's sound server | expected
cases=(
    "no card, no server|$tmp/none|||$off"
    "no sound support in the kernel at all|$tmp/missing|||$off"
    "one card|$tmp/one|||$base"
    "two cards|$tmp/two|||$base"
    "no card, a sound server's socket|$tmp/none||XDG_RUNTIME_DIR=$tmp/run-pulse|$base"
    "no card, a sound server named|$tmp/none||PULSE_SERVER=tcp:10.0.0.2|$base"
    "no card, the caller's own overrides kept|$tmp/none|x.dll=d||x.dll=d"
    "no card, a server named in the player's client.conf|$tmp/none||XDG_CONFIG_HOME=$tmp/user-server|$base"
    "no card, a server named in client.conf in HOME's .config|$tmp/none||HOME=$tmp/home-server|$base"
    "no card, a server named in the system-wide client.conf|$tmp/none||QW_PULSE_SYSTEM_CONFIG=$tmp/etc-server|$base"
    "no card, a server named in a system-wide drop-in file|$tmp/none||QW_PULSE_SYSTEM_CONFIG=$tmp/etc-dropin|$base"
    "no card, a system-wide server's socket|$tmp/none||QW_PULSE_SYSTEM_SOCKET=$tmp/run-system/pulse/native|$base"
    "no card, client settings that name no server|$tmp/none||XDG_CONFIG_HOME=$tmp/user-empty QW_PULSE_SYSTEM_CONFIG=$tmp/etc-commented|$off"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what cards caller server expected <<<"$row"
    read -ra machine <<<"$server"
    got="$(overrides "$cards" "$caller" "${machine[@]}")"
    if [ "$got" = "$expected" ]; then
        echo "ok: $what"
    else
        echo "FAIL: $what: WINEDLLOVERRIDES=$got, expected $expected"
        failures=$((failures + 1))
    fi
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
