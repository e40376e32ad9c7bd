#!/bin/bash
# Wine's audio drivers are turned off exactly where the machine has no way to
# play sound: no card in the kernel's list and no sound server that answers;
# where a server is named or has a socket but does not answer, one line
# says so. The cards lists are in the kernel's own format
# (/proc/asound/cards), the client settings in PulseAudio's (client.conf);
# the servers are stand-ins that answer or never do (sound_listener.py).
# Usage: wine_env_test.sh <repo root>
set -u
root="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d /tmp/qw-wine-env.XXXXXX)"
listeners=""
trap '[ -n "$listeners" ] && kill "$listeners"; rm -rf "$tmp"' EXIT
failures=0

printf -- '--- no soundcards ---\n' >"$tmp/none"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n' >"$tmp/one"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 32\n 1 [Device         ]: USB-Audio - USB Audio Device\n                      USB Audio at usb-0000:00:14.0-2, full speed\n' >"$tmp/two"
mkdir -p "$tmp/run-pulse/pulse" "$tmp/run-system/pulse" "$tmp/run-stale/pulse" \
    "$tmp/run-empty" "$tmp/home-empty" "$tmp/etc-empty"
# A socket that a server has left behind: nothing listens there.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "$tmp/run-stale/pulse/native"
python3 "$here/sound_listener.py" "$tmp/ready" answer:unix:"$tmp/run-pulse/pulse/native" \
    answer:unix:"$tmp/run-system/pulse/native" answer:tcp silent:tcp \
    silent:unix:"$tmp/silent-native" &
listeners=$!
for _ in $(seq 300); do [ -f "$tmp/ready" ] && break; sleep 0.1; done
{ read -r _; read -r _; read -r answering; read -r silent; } <"$tmp/ready" ||
    { echo "FAIL: the stand-in sound servers did not start"; exit 1; }
silent_unix="unix:$tmp/silent-native"
# Client settings: a server named, for the player (under XDG_CONFIG_HOME or
# under HOME) and system-wide (in client.conf or in a drop-in file beside it).
conf() { # conf <file> <lines...>
    mkdir -p "$(dirname "$1")"
    local file="$1"
    shift
    printf '%s\n' "$@" >"$file"
}
conf "$tmp/user-server/pulse/client.conf" "default-server = $answering"
conf "$tmp/home-server/.config/pulse/client.conf" "default-server=$answering"
conf "$tmp/etc-server/client.conf" '; autospawn = yes' "  default-server = $answering"
conf "$tmp/etc-dropin/client.conf" '; default-server ='
conf "$tmp/etc-dropin/client.conf.d/50-server.conf" \
    "default-server = unix:$tmp/run-system/pulse/native"
conf "$tmp/own.conf" "default-server = $answering"
conf "$tmp/user-silent/pulse/client.conf" "default-server = $silent_unix"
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
        unset PULSE_SERVER PULSE_CLIENTCONFIG WINEDLLOVERRIDES XDG_CONFIG_HOME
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
# A server that does not answer is said, in one line; one named first in a
# list that does not take the connection is passed over, as PulseAudio's
# clients pass it.
# what | cards list | caller's | the machine's sound server | expected | said
cases=(
    "no card, no server|$tmp/none|||$off|"
    "no sound support in the kernel at all|$tmp/missing|||$off|"
    "one card|$tmp/one|||$base|"
    "two cards|$tmp/two|||$base|"
    "one card and a server that does not answer|$tmp/one||PULSE_SERVER=$silent|$base|"
    "no card, a sound server's socket|$tmp/none||XDG_RUNTIME_DIR=$tmp/run-pulse|$base|"
    "no card, a socket that a server left|$tmp/none||XDG_RUNTIME_DIR=$tmp/run-stale|$off|unix:$tmp/run-stale/pulse/native"
    "no card, a sound server named|$tmp/none||PULSE_SERVER=$answering|$base|"
    "no card, a sound server named that never answers|$tmp/none||PULSE_SERVER=$silent|$off|$silent"
    "no card, a list of servers whose second answers|$tmp/none||PULSE_SERVER=unix:$tmp/nothing-here,$answering|$base|"
    "no card, a server named for one machine|$tmp/none||PULSE_SERVER={0123456789abcdef}$answering|$base|"
    "no card, the caller's own overrides kept|$tmp/none|x.dll=d||x.dll=d|"
    "no card, a server named in the player's client.conf|$tmp/none||XDG_CONFIG_HOME=$tmp/user-server|$base|"
    "no card, a server named in client.conf in HOME's .config|$tmp/none||HOME=$tmp/home-server|$base|"
    "no card, a server named in the system-wide client.conf|$tmp/none||QW_PULSE_SYSTEM_CONFIG=$tmp/etc-server|$base|"
    "no card, a server named in a system-wide drop-in file|$tmp/none||QW_PULSE_SYSTEM_CONFIG=$tmp/etc-dropin|$base|"
    "no card, a server named in the file PULSE_CLIENTCONFIG names|$tmp/none||PULSE_CLIENTCONFIG=$tmp/own.conf|$base|"
    "no card, a system-wide server's socket|$tmp/none||QW_PULSE_SYSTEM_SOCKET=$tmp/run-system/pulse/native|$base|"
    "no card, client settings that name no server|$tmp/none||XDG_CONFIG_HOME=$tmp/user-empty QW_PULSE_SYSTEM_CONFIG=$tmp/etc-commented|$off|"
    "no card, the player's client.conf names a server that never answers|$tmp/none||XDG_CONFIG_HOME=$tmp/user-silent|$off|$silent_unix"
    "no card, the player's settings, not the system-wide ones, are read|$tmp/none||XDG_CONFIG_HOME=$tmp/user-silent QW_PULSE_SYSTEM_CONFIG=$tmp/etc-server|$off|$silent_unix"
    "no card, PULSE_SERVER over the client settings|$tmp/none||XDG_CONFIG_HOME=$tmp/user-silent PULSE_SERVER=$answering|$base|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what cards caller server expected said <<<"$row"
    read -ra machine <<<"$server"
    # A list of servers is one value, its addresses apart by spaces.
    machine=("${machine[@]//,/ }")
    got="$(overrides "$cards" "$caller" "${machine[@]}" 2>"$tmp/said")"
    before=$failures
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $what: WINEDLLOVERRIDES=$got, expected $expected"
        failures=$((failures + 1))
    fi
    lines="$(wc -l <"$tmp/said")"
    if [ -n "$said" ] && { [ "$lines" -ne 1 ] || ! grep -qF -- "$said" "$tmp/said" ||
        ! grep -q "silent" "$tmp/said"; }; then
        echo "FAIL: $what: not one line that names $said and says the game runs" \
            "silent: $(cat "$tmp/said")"
        failures=$((failures + 1))
    elif [ -z "$said" ] && [ "$lines" -ne 0 ]; then
        echo "FAIL: $what: said $(cat "$tmp/said")"
        failures=$((failures + 1))
    fi
    [ "$failures" -eq "$before" ] && echo "ok: $what"
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
