# Shared by the end-to-end scripts that play the real program's window
# (sourced after e2e_common.sh, not run): starting and closing the game,
# looking at its window (play_window.py), F1 screenshots, clicks and waits.
# The sourcing script names its temporary folder $tmp (the program folder
# is $tmp/prog), its own folder $here and the screenshot folder $shots; the
# game's process id is kept in $game_pid and its window in $window.

start_game() {
    (cd "$tmp/prog" && wine quellwick.exe >/dev/null 2>&1) &
    game_pid=$!
    window=""
    for _ in $(seq 300); do
        window="$(xdotool search --name '^Quellwick$' 2>/dev/null | head -1)"
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { fail "no window titled Quellwick"; exit 1; }
    xdotool mousemove --window "$window" 160 240
}

stop_game() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key alt+F4
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

look() { python3 "$here/play_window.py" "$window" "$@"; }

# F1 held until the game writes a screenshot; the first file it writes is
# kept as $1.png.
snap() {
    rm -f "$tmp"/prog/ScreenShot*.png
    hold_f1 "$tmp/prog"
    local first
    first="$(ls "$tmp"/prog/ScreenShot*.png 2>/dev/null | head -1)"
    if [ -n "$first" ]; then
        cp "$first" "$shots/$1.png"
    else
        fail "F1 wrote no screenshot on $1"
    fi
    rm -f "$tmp"/prog/ScreenShot*.png
}

# A press held for a few frames (or $3 seconds) at window point (x, y),
# then the release.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep "${3:-0.08}"
    xdotool mouseup 1
    sleep 0.08
}

# Waits up to $2 seconds for screen $1 to show.
wait_for() {
    local i
    for i in $(seq $(($2 * 4))); do
        [ "$(look is "$1")" = 1 ] && return 0
        sleep 0.25
    done
    return 1
}

# Clicks at ($2, $3) until screen $1 shows (a screen ignores the mouse in
# its first 31 frames, which take longer on a slow machine); false, quietly,
# when it never does.
click_until_quiet() {
    local i
    for i in 1 2 3 4 5; do
        sleep 0.5
        click_at "$2" "$3"
        wait_for "$1" 2 && return 0
    done
    return 1
}

click_until() {
    click_until_quiet "$@" && return 0
    fail "no $1 screen after clicking at $2,$3"
    return 1
}
