#!/bin/bash
# Starts and stops busy processes beside the tests, to show that the suites
# hold on a loaded machine: each keeps one core busy for as long as it runs.
# Their process ids are kept in a file; stop ends exactly those (a process
# that is gone, or whose id now names another program, is left alone).
# Usage: tools/busy.sh start [count] | stop | status
#   count             how many to start (16 when not given)
#   QW_BUSY_PIDS      the file of process ids (/tmp/quellwick-busy-$USER.pids)
set -u
pids="${QW_BUSY_PIDS:-/tmp/quellwick-busy-${USER:-$(id -un)}.pids}"
marker="quellwick-busy"

# True when the process of this id is one of ours.
ours() {
    tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" | grep -q "$marker"
}

running() {
    local pid n=0
    [ -f "$pids" ] || { echo 0; return; }
    while read -r pid; do ours "$pid" && n=$((n + 1)); done <"$pids"
    echo "$n"
}

start() {
    local count="${1:-16}" i
    [ "$(running)" -gt 0 ] && { echo "busy processes already run (tools/busy.sh stop)" >&2; exit 1; }
    : >"$pids"
    for i in $(seq "$count"); do
        setsid sh -c 'while :; do :; done' "$marker" </dev/null >/dev/null 2>&1 &
        echo $! >>"$pids"
    done
    echo "$count busy processes started (ids in $pids)"
}

stop() {
    local pid n=0
    [ -f "$pids" ] || { echo "no busy processes"; return; }
    while read -r pid; do
        if ours "$pid"; then
            kill "$pid" && n=$((n + 1))
        fi
    done <"$pids"
    rm -f "$pids"
    echo "$n busy processes stopped"
}

case "${1:-}" in
start) start "${2:-16}" ;;
stop) stop ;;
status) echo "$(running) busy processes run" ;;
*)
    echo "usage: $0 start [count] | stop | status" >&2
    exit 2
    ;;
esac
