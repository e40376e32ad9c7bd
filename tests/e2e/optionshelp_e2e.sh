#!/bin/bash
# End-to-end run of the options and help screens on the real quellwick.exe
# under Wine, on a private X server with real X input, in a private Wine
# prefix whose documents folder is a fresh temporary folder and whose
# browser is a command that writes down the address it is given:
# - first run: the menu's OPTIONS shows the three switches lit; presses on
#   SOUND and EFFECTS fade them and "options.dat" holds them off; a press
#   below the switches leads back to the menu;
# - second run: the switches come back from "options.dat" as they were left
#   (the run counter raised); MUSIC is turned off and SOUND on again, each
#   saved; then HELP: four clicks turn four different pages and reach the
#   credits, whose address turns yellow under the mouse; a click on it hands
#   the home page to the browser and the credits stay; a click below returns
#   to the menu;
# - a press held on a help page does not keep the window from closing.
# The F1 screenshots of the options and of every help page are kept in the
# screenshot folder. The pointer acts on what the game has seen
# (e2e_window.sh), never on time.
# Usage: optionshelp_e2e.sh <quellwick.exe> <screenshot folder> <home page>
set -u
exe="$1"
shots="$2"
home_page="$3"

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
begin_run optionshelp

options_file="$tmp/docs/Quellwick/options.dat"

# The bytes of "options.dat": the three switches (sound, effects, music)
# and the run counter.
check_options_file() {
    local bytes
    bytes="$(od -A n -t u1 -N 3 "$options_file" 2>/dev/null | tr -s ' ' | sed 's/^ //')"
    [ "$bytes" = "$1" ] && pass "options.dat holds the switches $1" ||
        fail "options.dat holds '$bytes', not '$1'"
    local runs
    runs="$(od -A n -t d4 -j 4 -N 4 "$options_file" 2>/dev/null | tr -d ' ')"
    [ "$runs" = "$2" ] && pass "options.dat counts $2 run(s)" || fail "run counter '$runs', not $2"
}

# The switches as the screen shows them (sound, music, effects), after the
# sight was moved off them.
check_switches() {
    local shown
    shown="$(shown_switches)"
    [ "$shown" = "$1" ] && pass "$2: the switches show $1" || fail "$2: the switches show $shown, not $1"
}

# The switches as the screen shows them now, with the sight moved off them
# to a place between the bands, where a press would do nothing.
shown_switches() {
    point_at 300 350 >/dev/null
    look switches
}

# The switches as "options.dat" holds them, in the screen's order (sound,
# music, effects); the file holds sound, effects, music.
saved_switches() {
    local b
    b=($(od -A n -t u1 -N 3 "$options_file" 2>/dev/null))
    [ "${#b[@]}" = 3 ] && echo "${b[0]}${b[2]}${b[1]}"
}
saved_as() { [ "$(saved_switches)" = "$1" ]; }

# A press on a switch's band until the screen shows the switches as $2. The
# options screen turns a switch while the button is down, and again each
# 31 frames it stays down: the button is held until "options.dat" holds the
# switches as asked (each turn saves it), then let go at once, and the
# pointer moves on only once the game has seen it up.
press_switch() {
    local try
    for try in 1 2 3 4; do
        press_until 160 "$1" saved_as "$2"
        [ "$(shown_switches)" = "$2" ] && return 0
    done
    return 1
}

# Leaves the options for the main menu with a press at ($1, $2), above or
# below the switches and on no button of the menu, so that the menu's
# buttons never see the press the options screen acted on.
leave_options() {
    press_until "$1" "$2" on_screen menu
}

open_options() {
    click_until options 160 390
}

first_run() {
    start_game
    wait_for menu 60 || { fail "no main menu"; return; }
    open_options && pass "the menu's OPTIONS opens the options screen"
    check_switches 111 "a first start"
    snap 01-options-all-on
    [ -e "$options_file" ] && fail "options.dat written before a switch changed" ||
        pass "no options.dat before a switch changes"
    press_switch 150 011 # SOUND
    press_switch 290 010 # EFFECTS
    check_switches 010 "sound and effects pressed"
    snap 02-options-sound-effects-off
    check_options_file "0 0 1" 0
    leave_options 160 470 && pass "a press below the switches leads to the menu" ||
        fail "no menu after a press below the switches"
    stop_game
}

second_run() {
    start_game
    wait_for menu 60 || { fail "no main menu on the second run"; return; }
    check_options_file "0 0 1" 1
    open_options || return
    check_switches 010 "after a restart"
    snap 03-options-after-restart
    press_switch 220 000 # MUSIC
    check_options_file "0 0 0" 1
    press_switch 150 100 # SOUND
    check_switches 100 "music off, sound on again"
    check_options_file "1 0 0" 1
    snap 04-options-sound-on-music-off
    leave_options 160 100 && pass "a press above the switches leads to the menu" ||
        fail "no menu after a press above the switches"
    help_pages
}

# Whether two screenshots differ in the page's text area.
pages_differ() {
    local pixels
    pixels="$(compare -metric AE -fuzz 10% "$1" "$2" -crop 320x370+0+60 null: 2>&1)"
    [ "${pixels%%.*}" -gt 500 ] 2>/dev/null
}

# The sight beside the title, where it covers nothing of a help page.
park_on_help() {
    point_at 295 30
}

help_pages() {
    click_until help 160 440 && pass "the menu's HELP opens the first help page" || return
    local click=help_click
    local names=(1-how-to-play 2-items 3-controls 4-hall-of-fame) page
    park_on_help
    snap "05-help-${names[0]}"
    local try turned
    for page in 1 2 3; do
        # A click within 31 frames of the last page turn is not taken; the
        # game has seen each one whole, so one that left the page is
        # made again.
        turned=no
        for try in 1 2 3; do
            help_click 160 200
            park_on_help
            on_screen help || fail "click $page left the help pages"
            snap "05-help-${names[$page]}"
            pages_differ "$shots/05-help-${names[$((page - 1))]}.png" \
                "$shots/05-help-${names[$page]}.png" && { turned=yes; break; }
        done
        [ "$turned" = yes ] && pass "click $page turns a page" ||
            fail "click $page shows the same page"
    done
    click_until credits 160 200 && pass "the fourth click reaches the credits"
    credits_link
}

yellow_address() {
    python3 - "$1" <<'EOF'
import subprocess, sys
data = subprocess.run(["convert", sys.argv[1], "-crop", "320x18+0+278", "-depth", "8", "rgb:-"],
                      capture_output=True).stdout
print(sum(1 for i in range(0, len(data) - 2, 3)
          if data[i] > 200 and data[i + 1] > 200 and data[i + 2] < 90))
EOF
}

credits_link() {
    local click=help_click
    point_at 300 400
    snap 06-credits
    point_at 300 290
    snap 07-credits-link-under-the-mouse
    local away over
    away="$(yellow_address "$shots/06-credits.png")"
    over="$(yellow_address "$shots/07-credits-link-under-the-mouse.png")"
    [ "$away" -lt 10 ] && [ "$over" -gt 100 ] &&
        pass "the address turns yellow under the mouse ($away, $over yellow pixels)" ||
        fail "the address's yellow: $away away, $over under the mouse"
    # The link acts on the release and starts the browser, which takes the
    # focus: the game's window then waits until it is given back, so the
    # release is seen to be handled by the browser's note, and the frames
    # after it only once the focus is back.
    local opened="$tmp/prefix/drive_c/opened.txt" i
    rm -f "$opened"
    help_press 160 290
    xdotool mouseup 1
    wait_until 60 test -s "$opened"
    xdotool windowfocus --sync "$window" 2>/dev/null
    settle_at 160 290
    local given
    given="$(tr -d '\r\n' <"$opened" 2>/dev/null | sed 's/ *$//')"
    [ "$given" = "$home_page" ] && pass "the link hands $home_page to the browser" ||
        fail "the browser was given '$given', not '$home_page'"
    on_screen credits && pass "the credits stay after the link" ||
        fail "the link left the credits"
    click_until menu 160 400 && pass "a click below the link returns to the menu"
    snap 08-menu-after-credits
}

# A press held on a help page while the window is asked to close. The game
# holds the press once the sight no longer follows the pointer: while a
# press waits for its release the page stands still. The screenshot taken
# second after each move was drawn after it.
close_while_held() {
    click_until help 160 440 || return
    xdotool windowfocus "$window" 2>/dev/null
    point_at 160 200 || return
    xdotool mousedown 1
    local y seen=""
    for y in 320 260; do
        xdotool mousemove --window "$window" 160 "$y"
        snap held-press
        snap held-press
        seen="$seen$(look sight-in "$shots/held-press.png" 160 "$y")"
    done
    rm -f "$shots/held-press.png"
    # The sight followed to 320 at most, with the press seen only there.
    [ "${seen:1:1}" = 0 ] && pass "the help page holds the press" ||
        fail "the sight followed the pointer with the button held ($seen)"
    xdotool key alt+F4
    if ! wait_until 30 game_gone; then
        fail "the window did not close while the button was held"
    else
        pass "the window closes while the button is held on a help page"
    fi
    xdotool mouseup 1
    stop_game
}

# The prefix's browser writes down the address it is given. Its start
# takes the focus from the game, whose window then waits until it is in
# front again: there is no window manager on the private X server, so Wine
# is told to take the X input focus itself as the window's activation, and
# the script gives the focus back.
catch_the_browser() {
    local scheme
    for scheme in http https; do
        wine reg add "HKCR\\$scheme\\shell\\open\\command" /ve \
            /d 'C:\windows\system32\cmd.exe /c echo %1 > C:\opened.txt' /f >/dev/null 2>&1 ||
            fail "no browser command for $scheme"
    done
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f \
        >/dev/null 2>&1 || fail "no focus setting"
}

start_xvfb 280 319
copy_prefix "$tmp/docs"
catch_the_browser
copy_program "$exe" "$tmp/prog"
mkdir -p "$shots"
rm -f "$shots"/*.png
first_run
second_run
close_while_held
echo "screenshots: $shots"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
