#!/bin/bash
# The play command's arguments: --help shows the usage and ends before
# anything is set up or built; an unknown argument ends 2 naming it, with the
# usage; --headless and no argument go on to the set-up. The command runs
# from a copy of tools/ whose set-up only notes that it ran (and fails, so
# that nothing after it runs either), so no Wine and no build is needed.
# Usage: play_usage_test.sh <repo root>
set -u
root="$1"
tmp="$(mktemp -d /tmp/qw-play-usage.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$tmp/tools"
cp "$root/tools/play.sh" "$tmp/tools/"
: >"$tmp/tools/wine-env.sh"
printf '#!/bin/bash\ntouch "%s/set-up ran"\nexit 1\n' "$tmp" >"$tmp/tools/setup.sh"
chmod +x "$tmp/tools/setup.sh"

# What the usage must tell: the options, the environment the command reads,
# and how to quit.
usage_words=(--headless --help DISPLAY QW_WINEPREFIX QW_RUN_TIMEOUT Alt+F4 Ctrl+C)

# what | arguments | exit status | set-up runs | usage on | the message names
# (an unknown argument's message is its first line on stderr)
cases=(
    "--help|--help|0|no|stdout|"
    "-h|-h|0|no|stdout|"
    "a typo of --headless|--headles|2|no|stderr|'--headles'"
    "an unknown option after --headless|--headless --verbose|2|no|stderr|'--verbose'"
    "a word that is no option|extra|2|no|stderr|'extra'"
    "an empty argument|''|2|no|stderr|''"
    "--headless|--headless|1|yes||"
    "no argument||1|yes||"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what args status setup usage_on named <<<"$row"
    argv=()
    eval "argv=($args)"
    rm -f "$tmp/set-up ran"
    before=$failures
    start=$SECONDS
    timeout 20 bash "$tmp/tools/play.sh" "${argv[@]}" >"$tmp/stdout" 2>"$tmp/stderr" </dev/null
    rc=$?
    took=$((SECONDS - start))
    [ "$rc" = "$status" ] || fail "$what: exit status $rc, expected $status"
    [ "$took" -le 5 ] || fail "$what: took $took s"
    ran=no
    [ -e "$tmp/set-up ran" ] && ran=yes
    [ "$ran" = "$setup" ] || fail "$what: the set-up ran: $ran, expected $setup"
    for word in "${usage_words[@]}"; do
        [ -z "$usage_on" ] || grep -qF -- "$word" "$tmp/$usage_on" ||
            fail "$what: the usage on $usage_on does not tell $word"
    done
    [ "$usage_on" = stdout ] && [ -s "$tmp/stderr" ] && fail "$what: wrote on stderr"
    message="$(head -1 "$tmp/stderr")"
    [ -z "$named" ] || [[ "$message" == *"unknown argument $named"* ]] ||
        fail "$what: the first line on stderr does not name $named as unknown: $message"
    [ "$failures" -eq "$before" ] && echo "ok: $what"
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
