# How Wine runs here, in one place (sourced, not run, by every script that
# starts Wine). Exports, keeping what the caller has already set:
#   WINEPREFIX        QW_WINEPREFIX, else the shared prefix in the cache
#                     (always: a caller with a prefix of its own sets it after)
#   WINEARCH          win32
#   WINEDEBUG         -all: Wine's own messages stay quiet
#   WINEDLLOVERRIDES  no Mono or Gecko installers, no menu builder; and on a
#                     machine with neither a sound card nor a sound server
#                     that answers no audio driver either:
#                     ALSA would only print that it finds no card, and the
#                     game runs silent there as it does whenever no audio
#                     output opens. Where a card or a sound server is
#                     present the drivers stay.
# For the tests: QW_SOUND_CARDS names the kernel's list of sound cards,
# QW_PULSE_SYSTEM_CONFIG the system-wide PulseAudio client settings folder
# and QW_PULSE_SYSTEM_SOCKET a system-wide PulseAudio server's socket (the
# player's own settings follow PULSE_CLIENTCONFIG, XDG_CONFIG_HOME or HOME).

qw_wine_base_overrides="mscoree,mshtml=;winemenubuilder.exe=d"
qw_wine_no_audio="winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"

# True when the machine can play sound: the kernel lists a card (a line that
# begins with its number), or a PulseAudio or PipeWire server answers: one
# named for the player, one at the player's own socket, or a system-wide one
# at its socket. A server that is named but does not answer counts as none,
# with a line that says so: Wine's audio driver would wait on it for half a
# minute before the game's first frame.
qw_sound_output_present() {
    grep -qE '^ *[0-9]+ ' "${QW_SOUND_CARDS:-/proc/asound/cards}" 2>/dev/null && return 0
    local servers=()
    mapfile -t servers < <(qw_sound_servers)
    [ ${#servers[@]} -eq 0 ] && return 1
    qw_sound_server_answers "${servers[@]}" && return 0
    echo "wine-env: no answer from the sound server (${servers[*]}): Wine's audio" \
        "drivers are off and the game runs silent" >&2
    return 1
}

# The sound servers the player's programs would try, one a line, as
# PulseAudio's client library picks them: the list PULSE_SERVER names, else
# the one the client settings name, else the player's and the system-wide
# sockets where they are.
qw_sound_servers() {
    local named=()
    read -ra named <<<"${PULSE_SERVER:-$(qw_pulse_server_configured)}"
    if [ ${#named[@]} -gt 0 ]; then
        printf '%s\n' "${named[@]}"
        return 0
    fi
    local socket
    for socket in "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" \
        "${QW_PULSE_SYSTEM_SOCKET:-/var/run/pulse/native}"; do
        [ -S "$socket" ] && echo "unix:$socket"
    done
    return 0
}

# The server list that the PulseAudio client settings name: the file
# PULSE_CLIENTCONFIG names, else the player's, else the system-wide one,
# with the drop-in files beside it ("default-server = ..."; lines that begin
# with # or ; are comments; the last one read counts).
qw_pulse_server_configured() {
    local file
    for file in "${PULSE_CLIENTCONFIG:-}" \
        "${XDG_CONFIG_HOME:-${HOME:-}/.config}/pulse/client.conf" \
        "${QW_PULSE_SYSTEM_CONFIG:-/etc/pulse}/client.conf"; do
        [ -n "$file" ] && [ -f "$file" ] && break
    done
    local space='[[:space:]]*'
    sed -nE "s/^${space}default-server$space=$space(.*[^[:space:]])$space\$/\\1/p" \
        "$file" "$file".d/*.conf 2>/dev/null | tail -1
}

# True when one of the servers (PulseAudio addresses: unix:PATH, /PATH,
# tcp:HOST[:PORT], tcp4:, tcp6:, HOST[:PORT], each maybe after a {machine}
# prefix) takes a connection and answers the first request of the protocol
# (with anything: an error, or closing, will do) within 1.5 seconds in
# all. In Perl, the one interpreter every Debian machine has.
qw_sound_server_answers() {
    perl -MIO::Socket::IP -MIO::Socket::UNIX -MIO::Select -MTime::HiRes=time -e '
        my $end = time + 1.5;
        # AUTH (8), tag 0, version 32 and an empty cookie, in a frame of the
        # control channel.
        my $auth = pack("aNaNaNaNx256", "L", 8, "L", 0, "L", 32, "x", 256);
        my $frame = pack("N5", length $auth, 0xFFFFFFFF, 0, 0, 0) . $auth;
        $SIG{PIPE} = "IGNORE";
        for my $address (@ARGV) {
            my $left = $end - time;
            last if $left <= 0;
            (my $at = $address) =~ s/^\{[^}]*\}//;
            my $s;
            if ($at =~ m{^(?:unix:)?(/.*)$}) {
                $s = IO::Socket::UNIX->new(Peer => $1, Timeout => $left);
            } else {
                $at =~ s/^tcp[46]?://;
                my ($host, $port) = $at =~ /^\[(.*)\](?::(\d+))?$/ ? ($1, $2)
                    : $at =~ /^([^:]*)(?::(\d+))?$/ ? ($1, $2) : ($at, undef);
                $s = IO::Socket::IP->new(PeerHost => $host, PeerPort => $port || 4713,
                                         Timeout => $left);
            }
            next unless $s;
            syswrite($s, $frame);
            $left = $end - time;
            exit 0 if $left > 0 && IO::Select->new($s)->can_read($left);
        }
        exit 1;
    ' -- "$@"
}

qw_wine_overrides() {
    if qw_sound_output_present; then
        echo "$qw_wine_base_overrides"
    else
        echo "$qw_wine_base_overrides;$qw_wine_no_audio"
    fi
}

# How a program is run under Wine where its exit code matters: through
# tools/wine-wait.c (made by tools/setup.sh), which ends with the code the
# program's process recorded on the Windows side; run directly, wine ends
# with the status of its Unix process, which Wine's server may have killed
# (137) after the program had ended.
# Usage: wine "$qw_wine_wait" <program> [arguments...]
qw_wine_wait="${QW_CACHE:-/var/cache/quellwick}/bin/wine-wait.exe"

# For a script that runs Wine in the background so as to take a signal at
# once: the first INT, HUP or TERM is kept in $qw_caught, as the exit status
# that the script then ends with, and passed on as a TERM to the process
# whose id the script keeps in $qw_signal_pid (a timeout that runs Wine in a
# process group of its own, which the terminal's signals do not reach).
qw_forward_signals() {
    qw_caught=""
    qw_signal_pid=""
    trap 'qw_on_signal 130' INT
    trap 'qw_on_signal 129' HUP
    trap 'qw_on_signal 143' TERM
}
qw_on_signal() {
    qw_caught="$1"
    [ -n "$qw_signal_pid" ] && kill -TERM "$qw_signal_pid" 2>/dev/null
}

# Waits for the background process $1 to end, and returns its status: a
# signal taken meanwhile ends a wait early, so the wait goes on.
qw_wait_on() {
    local rc=0
    wait "$1" || rc=$?
    while kill -0 "$1" 2>/dev/null; do
        wait "$1" || rc=$?
    done
    return "$rc"
}

export WINEPREFIX="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-$(qw_wine_overrides)}"
