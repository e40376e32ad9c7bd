#!/bin/bash
# The set-up run several times at once, as the play command and the tests
# run it side by side on a machine already set up: every run ends well and
# the record of what was built stays whole (one line a library: name,
# source package, version, patches applied).
# Usage: setup_together_test.sh <repo root>
set -u
root="$1"
tmp="$(mktemp -d /tmp/qw-setup-together.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
record="${QW_DEPS_PREFIX:-${QW_CACHE:-/var/cache/quellwick}/mingw-i686}/share/quellwick-sources.tsv"
failures=0
for round in 1 2 3; do
    pids=()
    for i in 1 2 3 4 5 6 7 8; do
        "$root/tools/setup.sh" >"$tmp/$round-$i.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "FAIL: round $round, run $((i + 1)) of 8 at once: $(tail -2 "$tmp/$round-$((i + 1)).log")"
            failures=$((failures + 1))
        fi
    done
done
if awk -F'\t' 'NF != 4 || $3 == "" || $4 !~ /^[0-9]+$/ { bad = 1 } END { exit bad || NR != 8 }' \
    "$record"; then
    echo "ok: the record names the 8 libraries"
else
    echo "FAIL: the record is not whole: $(cat "$record")"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "ok: 24 set-up runs, 8 at a time, all ended well"
[ "$failures" -eq 0 ]
