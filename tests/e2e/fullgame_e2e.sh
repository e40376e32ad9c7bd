#!/bin/bash
# End-to-end run of a whole game on the real quellwick.exe under Wine, on a
# private X server with real X input, in a private Wine prefix whose documents
# folder is a fresh temporary folder, from a private copy of the program
# folder (F1 screenshots land beside the program):
# - first run: logo, main menu, NORMAL GAME, EASY, get-ready, a game played
#   by shooting at the targets found in the window (it must score), and
#   on, at the targets or at the bottom bar, where no target is, until the
#   bullets run out, game over, statistics, the name entry typing "ANNA" on the letter grid and
#   confirming it; the hall of fame then shows the local EASY list with
#   the new name in row 1 and "quellwick.his" holds that score and name in
#   row 0 of the easy list (offset 0) and nothing else; the hall of fame's
#   menu button leads back to the main menu;
# - second run: the main menu's PRIZES button opens the prizes page, which
#   shows in colour exactly what "quellwick.prize" says the first game won
#   (the introduction when it won nothing).
# An F1 screenshot of every screen is kept in the screenshot folder. The
# pointer acts on what the game has seen (e2e_window.sh), never on time.
# Usage: fullgame_e2e.sh <quellwick.exe> <screenshot folder>
set -u
exe="$1"
shots="$2"

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
begin_run fullgame

# From the start of the program to the statistics of a finished game; true
# when the statistics hand over to the name entry (the game made the list).
play_one_game() {
    start_game
    wait_for logo 60 || fail "the window stays dark"
    snap 01-logo
    wait_for menu 60 && pass "the logo hands over to the menu" || fail "no main menu"
    snap 02-menu
    click_until difficulty 160 190 # NORMAL GAME
    snap 03-difficulty
    click_until field 160 144 # EASY
    snap 04-getready
    wait_for_play || fail "no play after the get-ready banner"
    snap 05-play
    local fired
    fired="$(look shoot 25)"
    echo "shots fired, aimed: $fired"
    snap 06-play-scoring
    play_to_the_end
    snap 07-gameover
    wait_for statistics 60 && pass "game over leads to the statistics" || fail "no statistics"
    snap 08-statistics
    leave_statistics
}

# The statistics act while the button is down, and lead to the name entry
# (the game made the list) or to the menu: the press is held until either
# shows, at a place where neither has a key or button, and the pointer
# moves on only once the game has seen the release. A loaded machine can
# take longer than one hold to show the change, so the press is made again
# while the statistics still show, and the next screen is waited for. True
# for the name entry; when neither screen shows, the window is kept.
leave_statistics() {
    local try
    for try in 1 2 3; do
        press_until 160 470 name_or_menu && break
        on_screen statistics || break
    done
    wait_until 60 name_or_menu
    on_screen name && return 0
    on_screen menu && { echo "the statistics led to the menu"; return 1; }
    local kept="$shots/after-statistics-$(date +%s).png"
    timeout 30 import -window "$window" "$kept" 2>/dev/null
    echo "neither the name entry nor the menu after the statistics: $kept"
    return 1
}
name_or_menu() { on_screen name || on_screen menu; }

# The line of the name entry that shows the name typed so far, as a picture
# in $1 (given up after 30 s, as every look at the window is).
name_line() {
    timeout 30 import -window "$window" -crop 300x30+10+162 +repage "$1" 2>/dev/null
}

# A key of the name entry's grid at ($1, $2), clicked until the name line
# changes: the name entry takes no key within 31 frames of its start.
type_key() {
    local try changed
    for try in 1 2 3; do
        name_line "$tmp/name-before.png"
        click_at "$1" "$2" || return 1
        name_line "$tmp/name-after.png"
        changed="$(compare -metric AE -fuzz 10% "$tmp/name-before.png" "$tmp/name-after.png" null: 2>&1)"
        [ "${changed%% *}" -gt 20 ] 2>/dev/null && return 0
    done
    fail "the key at $1,$2 typed nothing"
    return 1
}

# A game whose shots all miss scores nothing and never reaches the name
# entry; the aim is only as good as two screen captures allow, so such a
# game is played again (a fresh start) a few times before the run fails.
first_run() {
    local attempt
    for attempt in 1 2 3; do
        play_one_game && break
        echo "game $attempt did not reach the name entry; playing again"
        stop_game
        [ "$attempt" = 3 ] && { fail "no game of three reached the name entry"; return; }
    done
    pass "the statistics lead to the name entry"
    snap 09-nameentry
    local key
    for key in "29 248" "86 349" "86 349" "29 248"; do type_key $key; done # A N N A
    snap 10-name-typed # with the last key's flash fading
    click_until halloffame 268 446 && pass "done leads to the hall of fame" # DONE
    check_new_name_shown
    snap 11-halloffame
    check_hiscore_file
    click_until menu 160 450 && pass "the hall of fame's menu button leads to the menu"
    snap 12-menu-from-halloffame
    stop_game
}

# With a score made, shoots the rest of the bullets, and any that a bonus
# has added, at the targets (each one that leaves costs points) or where no
# target ever is, until the game-over banner shows (a press on the
# statistics screen that follows would leave it).
play_to_the_end() {
    local drained
    drained="$(look drain 150)"
    echo "shots drained, game over: $drained"
    [ "${drained#* }" = 1 ] || fail "no game over after ${drained% *} more shots"
}

# The hall of fame after the name entry: the local EASY list from the top,
# with a name in row 1, the new entry's place, and in no other row.
check_new_name_shown() {
    # The sight must not lie over the rows while they are read.
    point_at 300 10
    local hof
    hof="$(look hof)"
    read -r state view names _ _ list <<<"$hof"
    [ "$state $view $names $list" = "rows local 1000000000 0" ] &&
        pass "the hall of fame shows the new name in row 1 of the local EASY list" ||
        fail "the hall of fame after the name entry reads: $hof"
}

check_hiscore_file() {
    local his="$tmp/docs/Quellwick/quellwick.his"
    local size
    size="$(stat -c %s "$his" 2>/dev/null || echo missing)"
    [ "$size" = 13200 ] && pass "quellwick.his is 13200 bytes" || { fail "quellwick.his: $size"; return; }
    local score name rest
    score="$(od -A n -t d4 -j 0 -N 4 "$his" | tr -d ' ')"
    name="$(dd if="$his" bs=1 skip=28 count=16 2>/dev/null | tr -d '\0')"
    rest="$(dd if="$his" bs=1 skip=44 2>/dev/null | tr -d '\0' | wc -c)"
    [ "$score" -gt 0 ] 2>/dev/null && pass "easy row 0 holds the score $score" ||
        fail "easy row 0 score: $score"
    [ "$name" = ANNA ] && pass "easy row 0 holds the name ANNA" || fail "easy row 0 name: '$name'"
    [ "$rest" = 0 ] && pass "every other row is empty" || fail "$rest other bytes are set"
}

second_run() {
    start_game
    wait_for menu 60 || fail "no main menu on the second run"
    local try
    for try in 1 2 3 4 5; do
        click_at 160 340 # PRIZES
        [ "$(look is menu)" = 0 ] && break
    done
    [ "$(look is menu)" = 0 ] && pass "the menu's prizes button leaves the menu" ||
        fail "still on the menu after PRIZES"
    # The sight must not lie over a prize while the page is checked.
    point_at 300 10
    snap 13-prizes
    local prize="$tmp/docs/Quellwick/quellwick.prize"
    if [ -e "$prize" ]; then
        echo "the first game won: $(od -A n -t d4 "$prize" | tr -s ' ')"
    else
        echo "the first game won nothing (no quellwick.prize)"
    fi
    local report
    report="$(look prizes "$prize")"
    echo "$report"
    echo "$report" | grep -qx bad && fail "the prizes page does not match the prize file" ||
        pass "the prizes page shows what the first game won"
    # The page acts while the button is down; the menu's buttons do not lie
    # under this point of its back button.
    press_until 160 470 on_screen menu && pass "the prizes page's back button leads to the menu" ||
        fail "no menu after the prizes page"
    snap 14-menu-again
    stop_game
}

start_xvfb 200 239
copy_prefix "$tmp/docs"
copy_program "$exe" "$tmp/prog"
mkdir -p "$shots"
rm -f "$shots"/*.png
first_run
second_run
echo "screenshots: $shots"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
