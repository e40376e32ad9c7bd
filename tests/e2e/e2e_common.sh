# Shared by the end-to-end scripts (sourced, not run): the run's start and
# end, result lines, a private X server, a private Wine prefix and program
# folder. The failure count is in $failures, the server's process id in
# $xvfb_pid, the temporary folder in $tmp and the shared prefix in $base:
# begin_run sets them, or the sourcing script does for its own cleanup.

# begin_run <name>: the state every run starts from: this folder in $here,
# the shared prefix in $base, an empty temporary folder /tmp/qw-<name>.* in
# $tmp, no X server or game yet, no failures; and end_run at exit.
begin_run() {
    here="$(cd "$(dirname "$0")" && pwd)"
    base="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
    tmp="$(mktemp -d "/tmp/qw-$1.XXXXXX")"
    xvfb_pid=""
    game_pid=""
    failures=0
    trap end_run EXIT
}

# The run's end: the game and the prefix's wineserver stop, the X server
# started by start_xvfb stops, the temporary folder goes.
end_run() {
    [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
    WINEPREFIX="$tmp/prefix" wineserver -k >/dev/null 2>&1
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}

# hold_f1 <folder>: F1 held until a new ScreenShot*.png appears in the
# folder (on a busy machine a short press can start and end between two of
# the game's looks at the keyboard), then let go; then until every
# screenshot there is written whole. Each wait ends at what the game does;
# the bounds (30 s each) are only there so that a game that hangs does not
# hold the run.
hold_f1() {
    local before end
    before="$(ls "$1"/ScreenShot*.png 2>/dev/null | wc -l)"
    xdotool keydown F1
    end=$((SECONDS + 30))
    while [ "$SECONDS" -le "$end" ]; do
        [ "$(ls "$1"/ScreenShot*.png 2>/dev/null | wc -l)" -gt "$before" ] && break
        sleep 0.02
    done
    xdotool keyup F1
    sleep 0.3
    end=$((SECONDS + 30))
    while [ "$SECONDS" -le "$end" ]; do
        screenshots_whole "$1" && break
        sleep 0.1
    done
}

# Whether every screenshot in folder $1 is written to its end (a PNG file
# ends with its IEND chunk and that chunk's check value): the file shows as
# soon as the game opens it, and a busy machine can leave it half written
# for a while.
screenshots_whole() {
    local f
    for f in "$1"/ScreenShot*.png; do
        [ -e "$f" ] || continue
        [ "$(tail -c 8 "$f" | head -c 4)" = IEND ] || return 1
    done
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# start_xvfb <first display> <last display>: a server on a display number in
# the range (tools/xvfb.sh); DISPLAY points at it.
start_xvfb() {
    . "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"
    qw_start_xvfb "$1" "$2" && return 0
    echo "no X server" >&2
    exit 1
}

# copy_prefix <documents folder>: a copy of the shared prefix in $tmp/prefix
# whose documents folder is the given one; Wine is pointed at it and set up
# as for every run (tools/wine-env.sh), and kept quiet.
copy_prefix() {
    local tools
    tools="$(dirname "${BASH_SOURCE[0]}")/../../tools"
    "$tools/wine-prefix.sh" || exit 1
    "$tools/wine-prefix-copy.sh" "$base" "$tmp/prefix" || exit 1
    local user
    user="$(ls "$tmp/prefix/drive_c/users" | grep -v '^Public$' | head -1)"
    mkdir -p "$1"
    rm -rf "$tmp/prefix/drive_c/users/$user/Documents"
    ln -s "$1" "$tmp/prefix/drive_c/users/$user/Documents"
    . "$tools/wine-env.sh"
    export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all
}

# wine_game <program> [arguments]: the program under Wine (after
# copy_prefix), whose exit status is the program's own exit code, as
# tools/wine-env.sh says.
wine_game() { wine "$qw_wine_wait" "$@"; }

# copy_program <exe> <folder>: the program and its data folder in a folder of
# their own.
copy_program() {
    mkdir -p "$2"
    cp "$1" "$2/" && cp -r "$(dirname "$1")/data" "$2/"
}
