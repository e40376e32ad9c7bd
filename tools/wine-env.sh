# How Wine runs here, in one place (sourced, not run, by every script that
# starts Wine). Exports, keeping what the caller has already set:
#   WINEPREFIX        QW_WINEPREFIX, else the shared prefix in the cache
#                     (always: a caller with a prefix of its own sets it after)
#   WINEARCH          win32
#   WINEDEBUG         -all: Wine's own messages stay quiet
#   WINEDLLOVERRIDES  no Mono or Gecko installers, no menu builder; and on a
#                     machine with neither a sound card nor a sound server
#                     no audio driver either:
#                     ALSA would only print that it finds no card, and the
#                     game runs silent there as it does whenever no audio
#                     output opens. Where a card or a sound server is
#                     present the drivers stay.
# For the tests: QW_SOUND_CARDS names the kernel's list of sound cards,
# QW_PULSE_SYSTEM_CONFIG the system-wide PulseAudio client settings folder
# and QW_PULSE_SYSTEM_SOCKET a system-wide PulseAudio server's socket (the
# player's own settings follow XDG_CONFIG_HOME or HOME).

qw_wine_base_overrides="mscoree,mshtml=;winemenubuilder.exe=d"
qw_wine_no_audio="winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"

# True when the machine can play sound: the kernel lists a card (a line that
# begins with its number), or a PulseAudio or PipeWire server is reachable:
# one named for the player, one at the player's own socket, or a system-wide
# one at its socket.
qw_sound_output_present() {
    grep -qE '^ *[0-9]+ ' "${QW_SOUND_CARDS:-/proc/asound/cards}" 2>/dev/null && return 0
    [ -n "${PULSE_SERVER:-}" ] && return 0
    qw_pulse_server_configured && return 0
    [ -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ] && return 0
    [ -S "${QW_PULSE_SYSTEM_SOCKET:-/var/run/pulse/native}" ]
}

# True when a PulseAudio client settings file, the player's or the
# system-wide one or a drop-in file beside either, names a server
# ("default-server = ..."; lines that begin with # or ; are comments).
qw_pulse_server_configured() {
    local dir files=()
    for dir in "${XDG_CONFIG_HOME:-${HOME:-}/.config}/pulse" \
        "${QW_PULSE_SYSTEM_CONFIG:-/etc/pulse}"; do
        files+=("$dir/client.conf" "$dir"/client.conf.d/*.conf)
    done
    grep -qsE '^[[:space:]]*default-server[[:space:]]*=[[:space:]]*[^[:space:]]' "${files[@]}"
}

qw_wine_overrides() {
    if qw_sound_output_present; then
        echo "$qw_wine_base_overrides"
    else
        echo "$qw_wine_base_overrides;$qw_wine_no_audio"
    fi
}

export WINEPREFIX="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-$(qw_wine_overrides)}"
