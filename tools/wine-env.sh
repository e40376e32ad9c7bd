# How Wine runs here, in one place (sourced, not run, by every script that
# starts Wine). Exports, keeping what the caller has already set:
#   WINEPREFIX        QW_WINEPREFIX, else the shared prefix in the cache
#                     (always: a caller with a prefix of its own sets it after)
#   WINEARCH          win32
#   WINEDEBUG         -all: Wine's own messages stay quiet
#   WINEDLLOVERRIDES  no Mono or Gecko installers, no menu builder; and on a
#                     machine without a sound card no audio driver either:
#                     ALSA would only print that it finds no card, and the
#                     game runs silent there as it does whenever no audio
#                     output opens. Where a card or a sound server is
#                     present the drivers stay.
# QW_SOUND_CARDS names the kernel's list of sound cards (for the tests).

qw_wine_base_overrides="mscoree,mshtml=;winemenubuilder.exe=d"
qw_wine_no_audio="winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"

# True when the machine can play sound: the kernel lists a card (a line that
# begins with its number), or a PulseAudio or PipeWire server is reachable.
qw_sound_output_present() {
    grep -qE '^ *[0-9]+ ' "${QW_SOUND_CARDS:-/proc/asound/cards}" 2>/dev/null && return 0
    [ -n "${PULSE_SERVER:-}" ] && return 0
    [ -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]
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
