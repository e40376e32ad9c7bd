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
# - with a server that accepts and never answers, and with one that
#   trickles its reply a byte at a time, World asks for the first list
#   alone, holds the window no longer than one download's deadline, then
#   shows "ERROR GETTING HISCORES", and the window takes clicks again;
# - with a server that redirects every request to itself, World asks once
#   for each list, shows "ERROR GETTING HISCORES" and the server hears
#   nothing more from the game;
# - with a server that closes the connection within a chunk of the EASY
#   list, before its '@', World shows "ERROR GETTING HISCORES" and a second
#   World asks for the four lists again;
# - with a server that answers, Submit shows its wait, sends the withdrawal
#   and the three submissions, shows "HISCORES SUBMITTED OK" and then the
#   online lists the server holds; within the cooldown Local and World only
#   switch views; the period line downloads this month's lists;
# - the menu button leads back to the main menu.
# An F1 screenshot of the lists and of every message is kept. The pointer
# acts on what the game has seen (e2e_window.sh), never on time.
# Usage: halloffame_e2e.sh <quellwick.exe> <screenshot folder>
set -u
exe="$1"
shots="$2"

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/e2e_window.sh"
begin_run halloffame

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
read_hof() { take_reading "$(look hof)"; }
take_reading() { read -r state view names width second list <<<"$1"; }
# The same reading of a screenshot file, printed.
shot_reading() { python3 "$here/play_window.py" - hof "$1"; }

# Whether the reading's fields named in $1 (as '$state' or '$view $names
# $list') read $2 now.
reads_as() {
    read_hof
    [ "$(eval echo "$1")" = "$2" ]
}
lists_read() { reads_as '$view $names $list' "$1"; }

# Waits up to $3 seconds for the reading's fields named in $1 to read $2.
wait_reading() { wait_until "$3" reads_as "$1" "$2"; }
wait_hof() { wait_reading '$state' "$1" "$2"; }
wait_lists() { wait_reading '$view $names $list' "$1" "$2"; }

# Clicks at ($1, $2) until the check that follows holds, at most three
# times: the game has seen each click whole before the check looks, and a
# click it ignored (within 31 frames of entering the screen or of its last
# click) is made again once the game has drawn 60 frames more without the
# check holding. After a click on the upper half the sight moves off the
# list to the bottom right, where it covers nothing a reading needs.
click_then() {
    local x="$1" y="$2" attempt px="$1" py="$2"
    shift 2
    [ "$y" -lt 240 ] && px=300 py=470
    for attempt in 1 2 3; do
        click_at "$x" "$y" || return 1
        if [ "$y" -lt 240 ]; then point_at 300 470 || return 1; fi
        within_frames 60 "$px" "$py" "$@" && return 0
        echo "click $attempt at $x,$y not taken: $state $view $names $list"
    done
    return 1
}

# The F1 screenshot (of those in the program folder, oldest first) whose
# reading matches the pattern $2 first is kept as $1.png, its reading taken
# (as read_hof does) and the time it was written, in nanoseconds, left in
# $shot_time.
keep_shot() {
    local file reading
    for file in $(ls -tr "$tmp"/prog/ScreenShot*.png 2>/dev/null); do
        reading="$(shot_reading "$file")"
        if [[ "$reading" =~ $2 ]]; then
            cp "$file" "$shots/$1.png"
            take_reading "$reading"
            shot_time="$(date -r "$file" +%s%N)"
            return 0
        fi
    done
    fail "no screenshot reads as $1"
    return 1
}

# Whether the newest F1 screenshot reads as the pattern $1.
newest_shot_reads() {
    local file
    file="$(ls -t "$tmp"/prog/ScreenShot*.png 2>/dev/null | head -1)"
    [ -n "$file" ] && [[ "$(shot_reading "$file")" =~ $1 ]]
}

# F1, held down, comes up once the newest screenshot reads as the pattern
# $1, or after 60 s.
release_f1_when_shot_reads() {
    local end=$((SECONDS + 60))
    while [ "$SECONDS" -le "$end" ]; do
        newest_shot_reads "$1" && break
        sleep 0.1
    done
    xdotool keyup F1
}

# Holds F1 from before a click at ($2, $3) that makes the screen talk to
# the server until the game's newest screenshot reads as the pattern $1 (at
# most 60 s), so that every frame in between, the two of the waiting
# picture too, leaves a screenshot. The click is repeated only while the
# server has heard nothing from it.
click_holding_f1() {
    local heard attempt
    heard="$(requests | wc -l)"
    for attempt in 1 2 3; do
        rm -f "$tmp"/prog/ScreenShot*.png
        xdotool keydown F1
        click_at "$2" "$3"
        release_f1_when_shot_reads "$1"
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
    click_until halloffame 160 290 || return 1
    pass "the menu's HALL OF FAME button opens the hall of fame"
    point_at 300 470 || return 1
    wait_lists "local 1000000000 0" 30 && pass "the local EASY list with ANNA B in row 1" ||
        fail "the hall of fame from the menu reads: $state $view $names $list"
    snap 01-local-easy
}

# Messages last 180 frames, which a look at the window may miss on a busy
# machine: F1 is held from before the click until the game's newest
# screenshot shows the message, and the first screenshot that shows it is
# read.
error_pages() {
    order "/reset"
    order "/behave?kind=status&code=500"
    click_holding_f1 '^message ' 260 450 || fail "World was never heard"
    keep_shot 02-error-getting '^message '
    expect "an error page: World reads as an error, the view stays local" \
        "$state $view $second" "message local 0"
    local getting="$width"
    expect "all four lists were asked for" "$(requests | grep -c hiscore_list_v1)" 4
    point_at 300 470
    wait_hof rows 30 || fail "the error message does not end"
    order "/reset"
    order "/behave?kind=status&code=500"
    click_holding_f1 '^message ' 60 450 || fail "Submit was never heard"
    keep_shot 03-error-submitting '^message '
    [ "$width" -gt "$getting" ] && pass "Submit's error is the longer text" ||
        fail "Submit's error text is $width pixels wide, World's $getting"
    expect "only the withdrawal was sent" "$(requests | sed 's/?.*//')" "GET /hof/hiscore_delete_v1.asp"
    point_at 300 470
    wait_hof rows 30 || fail "the error message does not end"
}

# A server that answers too slowly: World shows the waiting picture, asks
# for the first list alone and gives up at the download's deadline. F1 is
# held from before the release until a screenshot shows the error: the
# window is held from the release until the first of them is written no
# longer than one deadline and a few frames.
slow_server() { # slow_server <behaviour> <what> <screenshot name>
    order "/reset"
    order "/behave?kind=$1"
    local start held
    press_at 260 450 || return
    rm -f "$tmp"/prog/ScreenShot*.png
    xdotool keydown F1
    start=$(date +%s%N)
    xdotool mouseup 1
    release_f1_when_shot_reads '^message '
    keep_shot "$3-waiting" '^waiting ' && pass "$2: the window holds the waiting picture"
    keep_shot "$3" '^message ' || return
    held=$(((shot_time - start) / 1000000))
    echo "$2 held the window for $held ms from the release to the error"
    [ "$held" -le 14000 ] && pass "$2 holds the window no longer than one download's deadline" ||
        fail "$2 held the window for $held ms"
    expect "$2: ERROR GETTING HISCORES shows" "$state $view $second" "message local 0"
    expect "$2: only the first list was asked for" "$(requests | grep -c hiscore_list_v1)" 1
    rm -f "$tmp"/prog/ScreenShot*.png
    settle_at 260 450 || return
    order "/behave?kind=ok"
    wait_hof rows 30 || fail "$2: the error message does not end"
}

slow_servers() {
    slow_server silent "a silent server" 10-error-silent
    slow_server "trickle&ms=500" "a trickling server" 11-error-trickle
    click_then 160 95 lists_read "local 0000000000 1" &&
        pass "the window takes clicks again: NORMAL shows" ||
        fail "the list line did not show NORMAL: $state $view $names $list"
}

redirect_loop() {
    order "/reset"
    order "/behave?kind=redirect"
    click_holding_f1 '^message ' 260 450 || fail "World was never heard"
    keep_shot 12-error-redirect '^message '
    expect "a redirect loop: World reads as an error, the view stays local" \
        "$state $view $second" "message local 0"
    local heard
    heard="$(requests | wc -l)"
    expect "a redirect loop: each list was asked for once" "$heard" 4
    sleep 3
    expect "and nothing more is asked after the error" "$(requests | wc -l)" "$heard"
    rm -f "$tmp"/prog/ScreenShot*.png
    point_at 300 470
    order "/behave?kind=ok"
    wait_hof rows 30 || fail "the redirect loop's error message does not end"
}

# A chunked list cut within a chunk: nothing in HTTP tells, the list's
# missing '@' does. No list is kept, so World asks again at once.
cut_list() {
    order "/reset"
    body 0 0 0 "WORLDA#50000#3#WORLDB#40000#2#WORLDC#30000#1#@"
    order "/behave?kind=chunkcut&bytes=20"
    local press
    for press in 1 2; do
        click_holding_f1 '^message ' 260 450 || fail "World was never heard"
        keep_shot "13-error-cut-list-$press" '^message '
        expect "a list cut within a chunk: World $press reads as an error, the view stays local" \
            "$state $view $second" "message local 0"
        expect "World $press asked for the four lists" "$(requests | grep -c hiscore_list_v1)" \
            $((4 * press))
        rm -f "$tmp"/prog/ScreenShot*.png
        point_at 300 470
        wait_hof rows 30 || fail "the cut list's error message does not end"
    done
    order "/behave?kind=ok"
}

submit_and_world() {
    order "/reset"
    body 0 0 0 "WORLDA#50000#3#WORLDB#40000#2#@"
    body 0 1 0 "NORMA#800#2#NORMB#700#2#NORMC#600#1#@"
    body 0 2 0 "HARDY#3000#1#@"
    body 1 0 0 "T1#9#1#T2#8#1#T3#7#1#T4#6#1#@"
    body 0 1 1 "MONTH#10#1#@"
    order "/behave?kind=delay&ms=500"
    # Submit waits two frames, talks to the server for 2 s and shows its
    # message: F1 is held until the message shows.
    local before_lists now end
    before_lists=$(date +%s%N)
    click_holding_f1 '^message [a-z]+ [01]+ [0-9]+ 1 ' 60 450 || fail "Submit was never heard"
    # The frame in which the message ends asks for the four lists and starts
    # the 20 s cooldown: after the last moment the server had heard only the
    # withdrawal and the submissions.
    end=$((SECONDS + 60))
    while [ "$SECONDS" -le "$end" ]; do
        now=$(date +%s%N)
        [ "$(requests | wc -l)" -gt 4 ] && break
        before_lists=$now
        sleep 0.05
    done
    wait_hof rows 30 || fail "no rows after the submission"
    expect "then the online NORMAL list shows the server's three rows" "$view $names $list" \
        "online 1110000000 1"
    # At once Local and World: within the cooldown they only switch views.
    local before since
    before="$(requests | wc -l)"
    click_then 260 450 lists_read "local 0000000000 1" && pass "Local shows the local NORMAL list" ||
        fail "after Local: $view $names $list"
    click_then 260 450 lists_read "online 1110000000 1"
    since=$((($(date +%s%N) - before_lists) / 1000000))
    if [ "$since" -lt 19000 ]; then
        [ "$view $names $list" = "online 1110000000 1" ] &&
            pass "World within the cooldown shows the online list kept" ||
            fail "after World: $view $names $list"
        expect "and asks the server for nothing" "$(requests | wc -l)" "$before"
    else
        echo "World came $since ms after the download, past the cooldown: not checked"
    fi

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
    local all=""
    for list in "0&diff=0" "0&diff=1" "0&diff=2" "1&diff=0"; do
        all+="GET /hof/hiscore_list_v1.asp?mode=$list&game=VOXL&antall=100&time=0 HTTP/1.1"$'\n'
    done
    expect "and the four lists were asked for in order" "$(requests | sed -n 5,8p)" "${all%$'\n'}"
    wait_lists "online 1110000000 1" 30
    snap 06-world-normal

    # The period line takes clicks 50 frames after the last one: the click
    # is repeated until the server hears from it. This month:
    click_holding_f1 '^rows online 1000000000 [0-9]+ [01] 1' 160 120 ||
        fail "the period line was never heard"
    point_at 300 470
    keep_shot 07-getting '^waiting '
    rm -f "$tmp"/prog/ScreenShot*.png
    wait_lists "online 1000000000 1" 30 && pass "this month's NORMAL list shows" ||
        fail "after the period line: $state $view $names $list"
    expect "asked for with time=1" "$(requests | tail -4 | grep -c 'time=1 HTTP')" 4
    snap 08-world-month
}

back_to_menu() {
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
    slow_servers
    redirect_loop
    cut_list
    submit_and_world
    back_to_menu
fi
stop_game
echo "screenshots: $shots"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
