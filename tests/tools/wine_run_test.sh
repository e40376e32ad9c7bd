#!/bin/bash
# What tools/wine-run.sh gives its caller, as ctest and the scripts see it
# (the outputs are pipes): the program's own exit code and outputs, kept
# apart; an end as soon as the program ends, though a process it started
# lives on with its outputs; the program's exit code even where Wine's
# server kills the program's Unix process at its end (a process that takes
# more than half a second to go, held here by strace); a clear error for a
# program that is not there. It runs in a copy of the shared prefix of its
# own, on the run's display.
# Usage: wine_run_test.sh <repo root> <wine_run_probe.exe>
set -u
root="$1"
probe="$2"
tmp="$(mktemp -d /tmp/qw-wine-run-test.XXXXXX)"
base="${QW_WINEPREFIX:-/var/cache/quellwick/wineprefix}"
helpers=""
cleanup() {
    [ -n "$helpers" ] && kill $helpers 2>/dev/null
    WINEPREFIX="$tmp/prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

QW_WINEPREFIX="$base" "$root/tools/wine-prefix.sh" || exit 1
"$root/tools/wine-prefix-copy.sh" "$base" "$tmp/prefix" || exit 1
export QW_WINEPREFIX="$tmp/prefix"
unset QW_OWN_PREFIX
# The program's text lines end with CR LF, as on Windows: $tmp/out and
# $tmp/err hold them without the CR.
run() {
    local rc=0
    "$root/tools/wine-run.sh" "$@" </dev/null >"$tmp/out.crlf" 2>"$tmp/err.crlf" || rc=$?
    tr -d '\r' <"$tmp/out.crlf" >"$tmp/out"
    tr -d '\r' <"$tmp/err.crlf" >"$tmp/err"
    return "$rc"
}

# The exit code, and each output where the program wrote it.
for code in 0 3 200; do
    rc=0
    run "$probe" exit "$code" || rc=$?
    if [ "$rc" -ne "$code" ]; then
        fail "a program that ends with $code: wine-run ended with $rc"
    elif [ "$(cat "$tmp/out")" != "to the output" ] ||
        ! grep -qx "to the errors" "$tmp/err"; then
        fail "a program that ends with $code: outputs '$(cat "$tmp/out")' and '$(cat "$tmp/err")'"
    else
        pass "a program that ends with $code"
    fi
done

# A process left behind for two minutes with the program's outputs: the
# reader of the output sees its end when the program ends.
start=$SECONDS
out="$(timeout 100 "$root/tools/wine-run.sh" "$probe" leave-behind 120 </dev/null 2>/dev/null)"
rc=$?
out="${out%$'\r'}"
took=$((SECONDS - start))
if [ "$rc" -eq 0 ] && [ "$out" = "left one behind" ] && [ "$took" -lt 90 ]; then
    pass "a process left behind does not hold the output (${took} s)"
else
    fail "a process left behind: status $rc after ${took} s, output '$out'"
fi

# Wine's server kills the program's Unix process, which strace holds at its
# exit for 3 s; the program ended with 5 on the Windows side.
mkdir -p "$tmp/go"
run "$probe" wait-go "$tmp/go" &
runner=$!
helpers="$runner"
for _ in $(seq 600); do [ -f "$tmp/go/ready" ] && break; sleep 0.1; done
# The program's own process: the one whose command begins with it.
pid="$(pgrep -f "wine_run_probe.exe wait-go" | while read -r p; do
    tr '\0' '\n' <"/proc/$p/cmdline" | head -1 | grep -q 'wine_run_probe\.exe$' && echo "$p"
done | head -1)"
if [ ! -f "$tmp/go/ready" ] || [ -z "$pid" ]; then
    fail "the waiting program did not start"
else
    strace -q -o "$tmp/strace" -e trace=exit_group \
        -e inject=exit_group:delay_enter=3000000 -p "$pid" 2>"$tmp/strace-err" &
    tracer=$!
    helpers="$runner $tracer"
    for _ in $(seq 300); do
        grep -q "^TracerPid:[[:space:]]*[1-9]" "/proc/$pid/status" 2>/dev/null && break
        sleep 0.1
    done
    touch "$tmp/go/go"
    rc=0
    wait "$runner" || rc=$?
    wait "$tracer"
    helpers=""
    if ! grep -q "killed by SIGKILL" "$tmp/strace" 2>/dev/null; then
        fail "the program's Unix process was not killed at its end: $(cat "$tmp/strace" "$tmp/strace-err" 2>/dev/null)"
    elif [ "$rc" -ne 5 ] || [ "$(cat "$tmp/out")" != "went" ]; then
        fail "a program killed at its end after ending with 5: status $rc, output '$(cat "$tmp/out")'"
    else
        pass "a program killed at its end gives the code it ended with"
    fi
fi

# No program there: an error that says so, at once.
rc=0
run "$tmp/none.exe" || rc=$?
if [ "$rc" -eq 127 ] && grep -q "no program at '$tmp/none.exe'" "$tmp/err"; then
    pass "a program that is not there"
else
    fail "a program that is not there: status $rc, errors '$(cat "$tmp/err")'"
fi

[ "$failures" -eq 0 ]
