# A private X server (sourced, not run): qw_start_xvfb <first> <last> starts
# Xvfb on a display number in the range that it can take, and sets xvfb_pid
# and DISPLAY; false when none could be had. QW_DISPLAYS ("first-last"), when
# set, is the range instead of the caller's: the test command gives all its
# runs one range so that they keep off numbers that others use.
# Runs that start side by side may pick the same free number at once: the
# search starts at a random place in the range so that this is rare, the
# server that takes the display's lock file wins, and the other run goes on
# to the next number.

qw_start_xvfb() {
    local first="$1" last="$2" count start k n i
    if [ -n "${QW_DISPLAYS:-}" ]; then
        first="${QW_DISPLAYS%-*}"
        last="${QW_DISPLAYS#*-}"
    fi
    count=$((last - first + 1))
    start=$((RANDOM % count))
    for k in $(seq 0 $((count - 1))); do
        n=$((first + (start + k) % count))
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        # A busy machine can take a while to start it.
        for i in $(seq 300); do
            if [ -e "/tmp/.X11-unix/X$n" ] &&
                [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break # another run took it
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    return 1
}
