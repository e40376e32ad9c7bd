# A private X server (sourced, not run): qw_start_xvfb <first> <last> starts
# Xvfb on the first display number in the range that it can take, and sets
# xvfb_pid and DISPLAY; false when none could be had. Runs that start side
# by side may pick the same free number at once: the server that takes the
# display's lock file wins, and the other run goes on to the next number.

qw_start_xvfb() {
    local n i
    for n in $(seq "$1" "$2"); do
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
