# Shared by the end-to-end scripts that play the real program's window
# (sourced after e2e_common.sh, not run): starting and closing the game,
# looking at its window (play_window.py), F1 screenshots, clicks and waits.
# The sourcing script names its temporary folder $tmp (the program folder
# is $tmp/prog), its own folder $here and the screenshot folder $shots; the
# game's process id is kept in $game_pid and its window in $window.

# The game started; $window once it shows. The bound (90 s from the start
# of Wine) is only a guard against a start that hangs.
start_game() {
    (cd "$tmp/prog" && wine_game quellwick.exe >/dev/null 2>&1) &
    game_pid=$!
    window="$(window_of_game 90)"
    [ -n "$window" ] || { fail "no window titled Quellwick"; exit 1; }
    xdotool mousemove --window "$window" 160 240
}

# The game's window once it shows, within $1 seconds while the game runs;
# nothing when it does not.
window_of_game() {
    local end=$((SECONDS + $1)) found
    while [ "$SECONDS" -le "$end" ] && kill -0 "$game_pid" 2>/dev/null; do
        found="$(xdotool search --name '^Quellwick$' 2>/dev/null | head -1)"
        [ -n "$found" ] && { echo "$found"; return; }
        sleep 0.1
    done
}

# Whether the game has ended.
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

# Alt+F4, and the game's end waited for (killed when it has not ended 30 s
# on).
stop_game() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key alt+F4
    wait_until 30 game_gone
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

# The pointer and the button, acted on what the game has seen (see
# play_window.py): every move waits for a frame that draws the sight there,
# and every press and release for two frames drawn after the game read the
# button, so the pointer never leaves a place while the game may still
# believe the button down there.
pointer() {
    local what="$1"
    shift
    [ "$(look "$what" "$@")" = 1 ] && return 0
    fail "the game showed no frame after the pointer's $what at $*"
    return 1
}
point_at() { pointer point "$1" "$2"; }
press_at() { pointer press "$1" "$2"; }
release_at() { pointer release "$1" "$2"; }
settle_at() { pointer settle "$1" "$2"; }

# A click at window point (x, y) that the game has seen whole: the press and
# the release, each in a frame of its own.
click_at() { pointer tap "$1" "$2"; }

# Two frames drawn from now on, told by the F1 screenshots they leave, for
# where the sight cannot show them: the second frame read the button after
# the game had taken in every input given before F1 went down.
two_frames() {
    hold_f1 "$tmp/prog"
    hold_f1 "$tmp/prog"
    rm -f "$tmp"/prog/ScreenShot*.png
}

# A click on a help page: while a press waits for its release there, the
# picture (the sight too) stands still, so the press is seen to be taken by
# two frames that F1 tells; the release, by the sight as everywhere.
help_press() {
    point_at "$1" "$2" || return 1
    xdotool mousedown 1
    two_frames
}
help_click() { help_press "$1" "$2" && release_at "$1" "$2"; }

# For the screens that act while the button is down: the button goes down
# at (x, y) and stays down until the check that follows holds (at most five
# seconds), then comes up at once, and the pointer stays until two frames
# show that the game saw it up; true when the check held. A screen that
# acts again after 31 frames of holding (the options' switches) must see
# the release before that: a quick check (a file) keeps the hold short; a
# slow one (a look at the window) suits presses at places where a long hold
# does no harm.
press_until() {
    local x="$1" y="$2" held=1 end
    shift 2
    point_at "$x" "$y" || return 1
    xdotool mousedown 1
    end=$((SECONDS + 5))
    while [ "$SECONDS" -le "$end" ]; do
        "$@" && { held=0; break; }
        sleep 0.02
    done
    xdotool mouseup 1
    settle_at "$x" "$y"
    return "$held"
}

# Whether screen $1 shows now.
on_screen() { [ "$(look is "$1")" = 1 ]; }

# Waits up to $1 seconds for the check that follows to hold.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -le "$end" ]; do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for screen $1 to show.
wait_for() { wait_until "$2" on_screen "$1"; }

# After the choice of a game: the get-ready banner shows over the field,
# and play, which takes the mouse, starts once it has faded.
wait_for_play() { wait_for play 60; }

# within_frames <frames> <x> <y> <check...>: waits for the check to hold
# while the game draws up to that many frames, told by the sight stepped
# aside and back at (x, y), where the pointer is (two frames a step): a slow
# machine, which draws fewer frames a second, is given as many.
within_frames() {
    local steps=$(($1 / 2)) x="$2" y="$3" i
    shift 3
    for i in $(seq "$steps"); do
        "$@" && return 0
        settle_at "$x" "$y" || return 1
    done
    "$@"
}

# Clicks at ($2, $3) until screen $1 shows (a screen ignores the mouse in
# its first 31 frames, which take longer on a slow machine); false, quietly,
# when it never does ($click, when set, names the click: help_click on the
# help pages). A click the game has seen whole changes the screen in the
# frame that sees the release, so a screen that does not show while the
# game draws 60 frames after it (its entry played out) was not left: the
# next click lands where the last one did.
click_until_quiet() {
    local i
    for i in 1 2 3 4 5; do
        "${click:-click_at}" "$2" "$3" || return 1
        within_frames 60 "$2" "$3" on_screen "$1" && return 0
    done
    return 1
}

click_until() {
    click_until_quiet "$@" && return 0
    fail "no $1 screen after clicking at $2,$3"
    return 1
}
