#!/bin/bash
# Runs a command beside a fresh test score server (score_server.py) on
# loopback ports chosen at run time, and stops the server afterwards. The
# command finds the ports in QW_TEST_SCORE_PORT (service) and
# QW_TEST_SCORE_CONTROL (orders).
# Usage: with_score_server.sh command [args...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/qw-score.XXXXXX")" || exit 1
python3 "$here/score_server.py" "$dir/ports" </dev/null >"$dir/server.log" 2>&1 &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$dir/ports" ] && break; sleep 0.05; done
read -r service control <"$dir/ports" || { echo "score server did not start" >&2; cat "$dir/server.log" >&2; exit 1; }
export QW_TEST_SCORE_PORT="$service" QW_TEST_SCORE_CONTROL="$control"
"$@"
