#!/bin/bash
# End-to-end run of the hall of fame on the real quellwick.exe under Wine,
# on a private X server with real X input, in a private Wine prefix whose
# documents folder holds local lists made for the run (EASY: "ANNA B"
# 15000, HARD: "BO" 9000, TIMETRIAL: "CY" 120000), against the test score
# server (started by with_score_server.sh; the program finds it through
# QW_SCORE_SERVER):
# - the main menu's HALL OF FAME button shows the local EASY list;
# - with a server that answers HTTP 500, World shows "ERROR GETTING
#   HISCORES" after asking for the four lists, Submit "ERROR SUBMITTING
#   HISCORES" after the withdrawal alone;
# - with a server that accepts and never answers, World holds the window
#   at most for the four downloads' timeouts, then shows the error and the
#   window takes clicks again;
# - with a server that answers, Submit shows its wait, sends the withdrawal
#   and the three submissions, shows "HISCORES SUBMITTED OK" and then the
#   online lists the server holds; within the cooldown Local and World only
#   switch views; the period line downloads this month's lists;
# - the menu button leads back to the main menu.
# An F1 screenshot of the lists and of every message is kept.
# Usage: halloffame_e2e.sh <quellwick.exe> <screenshot folder>
set -u
exe="$1"
shots="$2"
here="$(cd "$(dirname "$0")" && pwd)"
base="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
tmp="$(mktemp -d /tmp/qw-halloffame.XXXXXX)"
xvfb_pid=""
game_pid=""
failures=0

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
trap end_run EXIT

[ -n "${QW_TEST_SCORE_PORT:-}" ] || { echo "run through with_score_server.sh" >&2; exit 1; }
control="http://127.0.0.1:$QW_TEST_SCORE_CONTROL"
export QW_SCORE_SERVER="http://127.0.0.1:$QW_TEST_SCORE_PORT/hof/"

order() { curl -s -o /dev/null -f "$control$1" || fail "the score server refused the order $1"; }
requests() { curl -s "$control/log" | cut -f1; }
# The list body for (mode, diff, time), '#' and '@' as they are.
body() { order "/body?mode=$1&diff=$2&time=$3&text=$(printf '%s' "$4" | sed 's/#/%23/g; s/@/%40/g; s/ /%20/g')"; }

# The local lists, written as the game keeps them: 44-byte rows of seven
# little-endian integers and a 16-byte name.
write_local_lists() {
    python3 - "$tmp/docs/Quellwick" <<'EOF'
import os, struct, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
def row(score=0, name=""):
    return struct.pack("<7i", score, 0, 0, 0, 0, 0, 0) + name.encode().ljust(16, b"\0")
def table(first=None):
    return (row(*first) if first else row()) + row() * 99
with open(os.path.join(folder, "quellwick.his"), "wb") as f:
    f.write(table((15000, "ANNA B")) + table() + table((9000, "BO")))
with open(os.path.join(folder, "quellwick_time.his"), "wb") as f:
    f.write(table((120000, "CY")))
EOF
}

# The hall of fame as play_window.py reads it: STATE VIEW NAMES WIDTH
# SECOND LIST. The sight must not lie over the list line or the rows.
read_hof() {
    read -r state view names width second list <<<"$(look hof)"
}

# A click the game can neither miss nor misplace, even when a busy machine
# stretches its frames: the pointer rests on the spot first, the press is
# held, and the pointer stays there a while after the release. A click on
# the upper half then moves the sight off the list to the bottom right,
# far enough across and down that the move could never read as a flick.
press_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    click_at "$1" "$2" 0.2
    sleep 0.3
    if [ "$2" -lt 240 ]; then xdotool mousemove --window "$window" 300 470; fi
}

# Waits up to $3 seconds for the reading's fields named in $1 (as
# '$state' or '$view $names $list') to read $2; the window may take a few
# frames to show a click.
wait_reading() {
    local i
    for i in $(seq $(($3 * 4))); do
        read_hof
        [ "$(eval echo "$1")" = "$2" ] && return 0
        sleep 0.25
    done
    return 1
}
wait_hof() { wait_reading '$state' "$1" "$2"; }
wait_lists() { wait_reading '$view $names $list' "$1" "$2"; }

# Clicks at ($1, $2) until the check that follows holds, at most three
# times.
click_then() {
    local x="$1" y="$2" attempt
    shift 2
    for attempt in 1 2 3; do
        press_at "$x" "$y"
        "$@" && return 0
        echo "click $attempt at $x,$y not taken: $state $view $names $list"
    done
    return 1
}

state_is() { sleep "$2"; read_hof; [ "$state" = "$1" ]; }

# The F1 screenshot (of those in the program folder) whose reading matches
# the pattern $2 first is kept as $1.png.
keep_shot() {
    local file
    for file in $(ls "$tmp"/prog/ScreenShot*.png 2>/dev/null); do
        if [[ "$(python3 "$here/play_window.py" - hof "$file")" =~ $2 ]]; then
            cp "$file" "$shots/$1.png"
            return 0
        fi
    done
    fail "no screenshot reads as $1"
    return 1
}

# Holds F1 for $1 seconds from a click at ($2, $3) that makes the screen
# talk to the server, so that every frame in between leaves a screenshot
# (the waiting picture lasts two frames). The click is repeated only while
# the server has heard nothing from it.
click_holding_f1() {
    local heard attempt
    heard="$(requests | wc -l)"
    for attempt in 1 2 3; do
        rm -f "$tmp"/prog/ScreenShot*.png
        xdotool keydown F1
        press_at "$2" "$3"
        sleep "$1"
        xdotool keyup F1
        sleep 0.3
        [ "$(requests | wc -l)" = "$heard" ] || return 0
    done
    return 1
}

expect() { # expect <what> <actual> <expected>
    [ "$2" = "$3" ] && pass "$1" || fail "$1: '$2', not '$3'"
}

open_hall_of_fame() {
    start_game
    wait_for menu 60 || { fail "no main menu"; return 1; }
    sleep 2 # the buttons slide in
    click_until halloffame 160 290 || return 1
    pass "the menu's HALL OF FAME button opens the hall of fame"
    xdotool mousemove --window "$window" 300 470
    sleep 0.5 # past the 30 frames in which it ignores the mouse
    wait_lists "local 1000000000 0" 3 && pass "the local EASY list with ANNA B in row 1" ||
        fail "the hall of fame from the menu reads: $state $view $names $list"
    snap 01-local-easy
}

error_pages() {
    order "/reset"
    order "/behave?kind=status&code=500"
    click_then 260 450 wait_hof message 3 || fail "no message after World with an error page"
    expect "an error page: World reads as an error, the view stays local" \
        "$state $view $second" "message local 0"
    local getting="$width"
    snap 02-error-getting
    expect "all four lists were asked for" "$(requests | grep -c hiscore_list_v1)" 4
    wait_hof rows 5 || fail "the error message does not end"
    order "/reset"
    order "/behave?kind=status&code=500"
    click_then 60 450 wait_hof message 3 || fail "no message after Submit with an error page"
    [ "$width" -gt "$getting" ] && pass "Submit's error is the longer text" ||
        fail "Submit's error text is $width pixels wide, World's $getting"
    snap 03-error-submitting
    expect "only the withdrawal was sent" "$(requests | sed 's/?.*//')" "GET /hof/hiscore_delete_v1.asp"
    wait_hof rows 5 || fail "the error message does not end"
}

silent_server() {
    order "/reset"
    order "/behave?kind=silent"
    local start end held
    start=$(date +%s)
    click_then 260 450 state_is waiting 1 && pass "the window holds the waiting picture" ||
        fail "no waiting picture after World with a silent server"
    wait_hof message 60 || fail "no message after World with a silent server"
    end=$(date +%s)
    held=$((end - start))
    echo "a silent server held the window for $held s"
    [ "$held" -le 45 ] && pass "a silent server holds the window at most for the four timeouts" ||
        fail "a silent server held the window for $held s"
    expect "the silent server was asked for all four lists" "$(requests | grep -c hiscore_list_v1)" 4
    order "/behave?kind=ok"
    wait_hof rows 5 || fail "the error message does not end"
    sleep 0.5
    click_then 160 95 wait_lists "local 0000000000 1" 2 &&
        pass "the window takes clicks again: NORMAL shows" ||
        fail "the list line did not show NORMAL: $state $view $names $list"
}

submit_and_world() {
    order "/reset"
    body 0 0 0 "WORLDA#50000#3#WORLDB#40000#2#@"
    body 0 1 0 "NORMA#800#2#NORMB#700#2#NORMC#600#1#@"
    body 0 2 0 "HARDY#3000#1#@"
    body 1 0 0 "T1#9#1#T2#8#1#T3#7#1#T4#6#1#@"
    body 0 1 1 "MONTH#10#1#@"
    order "/behave?kind=delay&ms=500"
    sleep 0.5
    # Submit waits two frames, talks to the server for 2 s and shows its
    # message for 180 frames: F1 is held through all of it.
    click_holding_f1 3.5 60 450 || fail "Submit was never heard"
    keep_shot 04-submitting '^waiting '
    keep_shot 05-submitted-ok '^message [a-z]+ [01]+ [0-9]+ 1 ' &&
        pass "HISCORES SUBMITTED OK and PLEASE WAIT... show"
    rm -f "$tmp"/prog/ScreenShot*.png
    local id
    id="$(requests | sed -n 's/^GET \/hof\/hiscore_delete_v1.asp?id=\([^&]*\)&game=VOXL HTTP\/1.1$/\1/p')"
    [[ "$id" =~ ^[A-Za-z0-9]{15}$ ]] && pass "the player identifier is 15 letters: $id" ||
        fail "no withdrawal with a player identifier"
    local who="code=$id&id=$id"
    local expected="GET /hof/hiscore_delete_v1.asp?id=$id&game=VOXL HTTP/1.1
GET /hof/hiscore_submit_v1.asp?$who&name=ANNA%20B&score=15000&diff=0&mode=0&game=VOXL HTTP/1.1
GET /hof/hiscore_submit_v1.asp?$who&name=BO&score=9000&diff=2&mode=0&game=VOXL HTTP/1.1
GET /hof/hiscore_submit_v1.asp?$who&name=CY&score=120000&diff=0&mode=1&game=VOXL HTTP/1.1"
    expect "Submit sends the withdrawal and the three best rows" "$(requests | head -4)" "$expected"
    wait_hof rows 20 || fail "no rows after the submission"
    expect "then the online NORMAL list shows the server's three rows" "$view $names $list" \
        "online 1110000000 1"
    snap 06-world-normal
    local all=""
    for list in "0&diff=0" "0&diff=1" "0&diff=2" "1&diff=0"; do
        all+="GET /hof/hiscore_list_v1.asp?mode=$list&game=VOXL&antall=100&time=0 HTTP/1.1"$'\n'
    done
    expect "and the four lists were asked for in order" "$(requests | tail -n +5)" "${all%$'\n'}"

    local before
    before="$(requests | wc -l)"
    sleep 0.5
    click_then 260 450 wait_lists "local 0000000000 1" 2 && pass "Local shows the local NORMAL list" ||
        fail "after Local: $view $names $list"
    sleep 0.5
    click_then 260 450 wait_lists "online 1110000000 1" 2 &&
        pass "World within the cooldown shows the online list kept" ||
        fail "after World: $view $names $list"
    expect "and asks the server for nothing" "$(requests | wc -l)" "$before"
    sleep 1 # the period line takes clicks after 50 frames
    click_holding_f1 1 160 120 || fail "the period line was never heard" # this month
    keep_shot 07-getting '^waiting '
    rm -f "$tmp"/prog/ScreenShot*.png
    wait_lists "online 1000000000 1" 10 && pass "this month's NORMAL list shows" ||
        fail "after the period line: $state $view $names $list"
    expect "asked for with time=1" "$(requests | tail -4 | grep -c 'time=1 HTTP')" 4
    snap 08-world-month
}

back_to_menu() {
    sleep 0.5
    click_until menu 160 450 && pass "the hall of fame's menu button leads to the menu"
    snap 09-menu
}

start_xvfb 240 269
copy_prefix "$tmp/docs"
copy_program "$exe" "$tmp/prog"
write_local_lists
mkdir -p "$shots"
rm -f "$shots"/*.png
if open_hall_of_fame; then
    error_pages
    silent_server
    submit_and_world
    back_to_menu
fi
stop_game
echo "screenshots: $shots"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
