# Shared by the end-to-end scripts (sourced, not run): result lines and a
# private X server. The sourcing script keeps the count in $failures and the
# server's process id in $xvfb_pid for its own cleanup.

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# start_xvfb <first display> <last display>: the first free display number in
# the range gets a server; DISPLAY points at it.
start_xvfb() {
    local n
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
    done
    echo "no X server" >&2
    exit 1
}
