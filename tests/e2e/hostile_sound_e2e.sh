#!/bin/bash
# The real program under Wine with its menu song and its click sound
# replaced by hostile files of the audio library's table (written by
# hostile_sound_file.exe): each time the game starts, shows its menu, goes
# through the difficulty choice into play with clicks that play the click
# sound, runs on for a few seconds, and ends with exit code 0 on Alt+F4.
# A song that is refused leaves the game silent (its file is not held
# open); one that loads plays (its file is held open while it streams).
# Wine plays into ALSA's null device, so that the audio library starts and
# loads every file on any machine; a first run with the game's own files
# shows that it does.
#
# Usage: hostile_sound_e2e.sh <quellwick.exe> <hostile_sound_file.exe>
set -u
exe="$1"
writer="$(readlink -f "$2")"

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
begin_run hostile-sound

# Sound and music on, the run counter at 3 (no logo: the menu and its song
# come at once).
write_options() {
    mkdir -p "$tmp/docs/Quellwick"
    { printf '\001\001\001\000\003\000\000\000'; head -c 100 /dev/zero; } \
        >"$tmp/docs/Quellwick/options.dat"
}

# replace <data name> <extension> <case>: the data file of that name, under
# whatever extension it had, becomes the case's file.
replace() {
    rm -f "$tmp/prog/data/$1".wav "$tmp/prog/data/$1".mp3 "$tmp/prog/data/$1".ogg
    (cd "$tmp/prog/data" && wine "$writer" "$3" "$1.$2" >/dev/null 2>&1) ||
        fail "could not write $3"
}

# Whether a process of the game holds the menu song's file open.
song_open() {
    local pid
    for pid in $(pgrep -f 'quellwick[.]exe'); do
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$tmp/prog/data/song01" && return 0
    done
    return 1
}

# Alt+F4, then the game's end (for up to 30 s); the exit code is its
# status.
close_game() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key alt+F4
    wait_until 30 game_gone || return 1
    wait "$game_pid"
}

# One run: $1 $2 the song's case (or "own") and extension, $3 the click
# sound's case (or "own"), $4 "plays" or "silent" for the song.
run_with() {
    rm -rf "$tmp/prog"
    copy_program "$exe" "$tmp/prog"
    [ "$1" = own ] || replace song01 "$2" "$1"
    [ "$3" = own ] || replace key ogg "$3"
    write_options
    start_game
    local what="song $1, click $3"
    wait_for menu 60 && pass "$what: the menu shows" || { fail "$what: no menu"; stop_game; return; }
    if [ "$4" = plays ]; then
        wait_until 30 song_open && pass "$what: the song plays" || fail "$what: no song plays"
    else
        song_open && fail "$what: the song's file is open" || pass "$what: no song plays"
    fi
    click_until difficulty 160 189 && click_until field 160 144 &&
        wait_for_play && pass "$what: play starts"
    sleep 3
    game_gone && fail "$what: the game ended" || pass "$what: runs on"
    close_game && pass "$what: exit code 0 on Alt+F4" || fail "$what: no clean end"
    game_pid=""
}

start_xvfb 360 389
copy_prefix "$tmp/docs"
mkdir -p "$tmp/home"
export HOME="$tmp/home"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
export WINEDLLOVERRIDES="$qw_wine_base_overrides;winepulse.drv,wineoss.drv,winecoreaudio.drv=d"
run_with own ogg own plays
run_with vorbis-book-of-2M-entries-stream ogg vorbis-255-books-of-131072 silent
run_with mp3-xing-claims-4G-frames mp3 vorbis-claims-35-hours-sample plays
run_with vorbis-page-inside-a-page ogg vorbis-100-books-of-65536 silent
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
