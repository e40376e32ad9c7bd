#!/bin/bash
# End-to-end runs of the real quellwick.exe under Wine on a private X server,
# driven with real X input (xdotool), with a temporary HOME and a throw-away
# copy of the Wine prefix whose documents folder is a fresh temporary folder,
# and with the program and its data folder copied into a temporary program
# folder (the F1 screenshots land there).
#
# First run (no saved files): the window "Quellwick" has a 320 x 480 client
# area; the settings folder holds "quellwick.his" (13200 bytes) and nothing
# else ("options.dat" is not written on a first run, the time list and the
# prize counters only when they change); F1 writes "ScreenShot001.png" and on
# (320 x 480, the logo in it); Alt+F4 ends the process with exit code 0
# within 2 seconds. The time from WinMain's entry to the first frame of the
# frame loop is read from a trace of a few calls (see startup_ms).
# Second run (options.dat with the run counter at 3, so no logo): the counter
# is raised and saved at once; NORMAL GAME and EASY lead through the get-ready
# banner into play; shots use bullets; a focus loss during play shows the pause
# picture (however late it reaches the game) and the game waits; back in front
# the pause screen shows; a click resumes play; Alt+F4 ends the process with
# exit code 0 within 2 seconds; on a machine without a sound card the game
# prints no ALSA line.
# Third run, without a display: the window cannot be made and the program
# ends with exit code 0.
#
# Usage: program_e2e.sh <quellwick.exe> [folder to keep the screenshots in]
set -u
exe="$(readlink -f "$1")"
keep="${2:-${QW_E2E_SHOTS:-}}"
base="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
tmp="$(mktemp -d /tmp/qw-e2e.XXXXXX)"
game="$tmp/game"
docs="$tmp/docs"
settings="$docs/Quellwick"
xvfb_pid=""
game_pid=""
failures=0

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    WINEPREFIX="$tmp/prefix" wineserver -k >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ -n "$keep" ]; then
        mkdir -p "$keep" && cp "$game"/*.png "$tmp"/x-*.png "$keep"/ 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

here="$(cd "$(dirname "$0")" && pwd)"
. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
check() { # check <description> <command...>
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

now_ms() { date +%s%3N; }


# A copy of the shared prefix whose documents folder is $docs, with relay
# tracing limited to the few calls that time the start-up. There is no window
# manager on the private X server, so Wine is told to take the X input focus
# itself as the window's activation (instead of waiting for a manager's
# WM_TAKE_FOCUS): the focus then moves the window to the front and back.
make_prefix() {
    copy_prefix "$docs"
    mkdir -p "$tmp/home"
    export HOME="$tmp/home"
    wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
        /d 'KERNEL32.GetModuleFileNameA;user32.GetCursorPos;user32.LoadImageW;gdi32.SwapBuffers' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f \
        >/dev/null 2>&1
    wineserver -w
}

# Starts the game; $1 = WINEDEBUG for the run. Sets $window.
start_game() {
    rm -f "$tmp/rc"
    (
        cd "$game" && WINEDEBUG="$1" wine_game quellwick.exe >/dev/null 2>"$tmp/trace"
        echo $? >"$tmp/rc"
    ) &
    game_pid=$!
    window="$(window_of_game 90)"
}

# Waits up to $1 twentieths of a second for the game to end; sets game_rc.
wait_exit() {
    game_rc=""
    for _ in $(seq "$1"); do
        if [ -s "$tmp/rc" ]; then
            game_rc="$(cat "$tmp/rc")"
            wait "$game_pid" 2>/dev/null
            game_pid=""
            return 0
        fi
        sleep 0.05
    done
    return 1
}

running() { [ ! -s "$tmp/rc" ]; }

file_size() { stat -c %s "$1" 2>/dev/null || echo missing; }

# The client area is the game's X window or one below it.
check_client_size() {
    local sizes
    sizes="$(xwininfo -tree -id "$window" | grep -oE '[0-9]+x[0-9]+\+' | tr -d '+')"
    sizes="$sizes $(xwininfo -id "$window" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}')"
    if echo "$sizes" | grep -qw '320x480'; then
        pass "320 x 480 client area"
    else
        fail "no 320 x 480 client area among: $sizes"
    fi
}

# From the trace of the first run: milliseconds from KSystem::Init's first
# call (the first thing WinMain does) to the return of the SwapBuffers that
# shows the first frame of the frame loop (the first one after the icon is
# loaded; the window's creation shows a black frame of its own before), and
# the part of it spent in Wine's own start-up of its window system, which the
# first user32 call of the program (GetCursorPos, for the random seed) sets
# off. Only the calls of the thread that shows the frames count (Wine's
# start, which runs the game, is traced too). Prints "total wine".
startup_ms() {
    awk -F: '
        function ms(a, b) { return int((b - a) * 1000 + 0.5) }
        NR == FNR { if (/Ret  gdi32.SwapBuffers/ && !game) game = $2; next }
        $2 != game || !/ret=00[45]/ { next }
        /Call KERNEL32.GetModuleFileNameA/ && !t0 { t0 = $1 }
        /Call user32.GetCursorPos/ && t0 && !c0 { c0 = $1 }
        /Ret  user32.GetCursorPos/ && c0 && !c1 { c1 = $1 }
        /Call user32.LoadImageW/ && t0 { icon = 1 }
        /Ret  gdi32.SwapBuffers/ && icon && !t1 { t1 = $1 }
        END { if (t0 && t1 && c1) print ms(t0, t1), ms(c0, c1) }' "$tmp/trace" "$tmp/trace"
}

# Mean brightness (0-1) of a picture, or of a region WxH+X+Y of it.
brightness() {
    if [ -n "${2:-}" ]; then
        convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info: 2>/dev/null
    else
        convert "$1" -colorspace gray -format '%[fx:mean]' info: 2>/dev/null
    fi
}
# True when $1 is a number not below $2 (an error text is no number).
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a ~ /^[0-9.e+-]+$/ && a + 0 >= b) }'; }
differ() { # differ <a.png> <b.png> <fraction of pixels that must change>
    local changed
    changed="$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)"
    changed="${changed%% *}"
    at_least "$changed" 0 && at_least "$(awk -v c="$changed" 'BEGIN { print c / (320 * 480) }')" "$3"
}

differ_region() { # differ_region <a.png> <b.png> <WxH+X+Y>: some pixels changed
    convert "$1" -crop "$3" +repage "$tmp/region-a.png" &&
        convert "$2" -crop "$3" +repage "$tmp/region-b.png" || return 1
    local changed
    changed="$(compare -metric AE -fuzz 10% "$tmp/region-a.png" "$tmp/region-b.png" null: 2>&1)"
    at_least "${changed%% *}" 20
}

# The game's window as the X server shows it (given up after 30 s, so that
# an X server that stops answering fails the run instead of holding it).
grab() {
    timeout 30 import -window "$window" "$tmp/x-$1.png" 2>/dev/null
    convert "$tmp/x-$1.png" -gravity southeast -crop 320x480+0+0 +repage "$tmp/x-$1.png" 2>/dev/null
}

# F1 held until a new ScreenShot%03d.png appears; $shot is set to the first
# new one (F1 held writes one a frame, and a later one may still be in the
# writing).
press_f1() {
    local before
    before="$(ls "$game"/ScreenShot*.png 2>/dev/null | wc -l)"
    hold_f1 "$game"
    shot="$(ls "$game"/ScreenShot*.png 2>/dev/null | sed -n "$((before + 1))p")"
    [ -n "$shot" ]
}


close_and_check() {
    local t0 took
    xdotool windowfocus --sync "$window" 2>/dev/null
    t0="$(now_ms)"
    xdotool key alt+F4
    if wait_exit 100; then
        took=$(($(now_ms) - t0))
        check "exit code 0 (was $game_rc)" [ "$game_rc" = 0 ]
        check "ended $took ms after the close" [ "$took" -le 2000 ]
    else
        fail "still running 5 s after the close"
    fi
}

first_run() {
    start_game "+timestamp,+relay"
    [ -n "$window" ] || { fail "no window titled Quellwick within 90 s"; return; }
    pass "window titled Quellwick"
    # The logo fades in over its first 76 frames, which a busy machine draws
    # slowly.
    check "the logo shows" wait_until 60 logo_lit
    # F1 at once: the logo starts to fade out 4 s after the start, and on a
    # busy machine the checks below can take longer than what is left.
    xdotool windowfocus --sync "$window" 2>/dev/null
    check "F1 writes a screenshot" press_f1
    check "first screenshot named ScreenShot001.png" [ -f "$game/ScreenShot001.png" ]
    check "screenshot 320 x 480" [ "$(identify -format '%wx%h' "$shot" 2>/dev/null)" = 320x480 ]
    check "the logo is on the screenshot" at_least "$(brightness "$shot")" 0.05
    check_client_size
    local ms
    ms=($(startup_ms))
    check "WinMain to the first frame of the loop: ${ms[0]:-?} ms, of which Wine's window \
system start-up ${ms[1]:-?} ms" [ -n "${ms[0]:-}" ]
    check "settings folder made" [ -d "$settings" ]
    check "quellwick.his 13200 bytes" [ "$(file_size "$settings/quellwick.his")" = 13200 ]
    local f
    for f in options.dat quellwick_time.his quellwick.prize; do
        check "$f not written on a first run" [ ! -e "$settings/$f" ]
    done
    close_and_check
}

logo_lit() { on_screen logo && grab logo; }

# An options file with every switch on and the run counter at 3.
write_options() {
    mkdir -p "$settings"
    printf '\001\001\001\000\003\000\000\000' >"$settings/options.dat"
    head -c 100 /dev/zero >>"$settings/options.dat"
}
run_counter() { od -An -tu4 -j4 -N4 "$settings/options.dat" | tr -d ' '; }

# Whether the window shows the pause picture now (kept as
# x-paused-behind.png): the focus loss reaches a busy game late, and until
# then play may stand still or move on.
pause_shown() {
    on_screen paused && grab paused-behind
}
# Whether the window shows the same picture twice, a second apart: after the
# pause picture's own frames the game waits for the focus and draws nothing.
held_still() {
    grab paused-still
    sleep 1
    grab paused-still-2
    compare -metric AE "$tmp/x-paused-still.png" "$tmp/x-paused-still-2.png" null: 2>/dev/null
}

no_alsa_line() { ! grep -q ALSA "$tmp/trace"; }

# The X input focus to the root window (another program's window, to Wine)
# and back to the game.
lose_focus() {
    xdotool windowfocus "$(xwininfo -root | awk '/Window id:/{print $4}')" 2>/dev/null
}
regain_focus() {
    xdotool windowfocus --sync "$window" 2>/dev/null
}

second_run() {
    write_options
    start_game -all
    [ -n "$window" ] || { fail "no window on the second start"; return; }
    # The counter is saved at start-up, before the window is made.
    check "run counter raised to 4 and saved" [ "$(run_counter)" = 4 ]
    check "options.dat 108 bytes" [ "$(file_size "$settings/options.dat")" = 108 ]
    xdotool windowfocus --sync "$window" 2>/dev/null
    check "the menu's buttons slide in" wait_for menu 60
    grab menu
    click_until difficulty 160 189 # NORMAL GAME
    click_until field 160 144      # EASY
    check "play starts after the get-ready banner" wait_for_play
    grab play
    check "F1 during play" press_f1
    cp "$shot" "$tmp/x-play-f1.png"
    check "play differs from the menu" differ "$tmp/x-menu.png" "$tmp/x-play.png" 0.2
    # Five presses, five shots: the bullets left in the top bar change.
    local i
    for i in 1 2 3 4 5; do click_at 300 60; done
    check "F1 after the shots" press_f1
    cp "$shot" "$tmp/x-shots-f1.png"
    check "the shots used bullets" differ_region "$tmp/x-play-f1.png" "$tmp/x-shots-f1.png" 95x40+0+0
    lose_focus
    check "the pause picture is shown" wait_until 30 pause_shown
    check "runs on after the focus loss" running
    check "the game stands still behind the pause picture" wait_until 30 held_still
    # Back in front: the pause screen until a click.
    regain_focus
    check "F1 on the pause screen" press_f1
    cp "$shot" "$tmp/x-pause-screen-f1.png"
    click_at 160 300
    grab resumed
    check "play resumes after a click" differ "$tmp/x-paused-behind.png" "$tmp/x-resumed.png" 0.2
    close_and_check
    if ! qw_sound_output_present; then
        check "no sound card here, and no ALSA line from the game" no_alsa_line
    fi
}

# Without a display no window can be made: the program ends at once, with
# exit code 0, instead of running on invisibly.
no_window_run() {
    local rc t0 took
    rm -f "$settings/quellwick.his"
    t0="$(now_ms)"
    (cd "$game" && unset DISPLAY && timeout 30 wine "$qw_wine_wait" quellwick.exe \
        >/dev/null 2>&1)
    rc=$?
    took=$(($(now_ms) - t0))
    check "without a display the start-up ran up to the window (hiscores written)" \
        [ -f "$settings/quellwick.his" ]
    check "without a display: exit code $rc after $took ms (Wine's start included)" [ "$rc" = 0 ]
}

start_xvfb 160 199
make_prefix
copy_program "$exe" "$game"
first_run
second_run
no_window_run
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
