# What the tests of the real program share; sourced by them. Once the program
# runs in the background, $pid is its process.
#
# Their waits have deadlines on the clock, not counts of tries: on a busy
# machine each try takes longer, and a count of tries can run for many times
# the seconds it was meant to. Each deadline lies far above what the program
# takes even then, and far below the test's timeout in ctest, so that a
# program that never gets there is reported with what it was waited for.

# ended: the program has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }

# wait_for SECONDS FAILURE COMMAND...: until COMMAND succeeds. Gives up with
# FAILURE once SECONDS have passed, ending the program, or as soon as the
# program has ended without COMMAND succeeding.
wait_for() {
    deadline=$(($(date +%s) + $1))
    seconds=$1
    failure="$2"
    shift 2
    until "$@"; do
        if [ -n "${pid:-}" ] && [ "$1" != ended ] && ended; then
            "$@" && return 0
            wait "$pid"
            echo "$failure: ravenik ended with status $?"
            exit 1
        fi
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "$failure within $seconds s"
            [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null
            exit 1
        fi
        sleep 0.05
    done
}

# display_free NUMBER: no X server holds that display. xvfb-run stops its
# server without waiting for it to go, so the server of a run that has just
# ended on the same display may still hold it, and a new one would not start.
display_free() {
    lock="/tmp/.X$1-lock"
    [ ! -e "$lock" ] || ! kill -0 "$(tr -d ' \n' < "$lock")" 2>/dev/null
}

# inside_own_display SCRIPT DISPLAY ARGS...: runs SCRIPT --inside ARGS... WORK
# under an X server of its own on DISPLAY, WORK being a fresh folder that is
# removed afterwards, and exits with SCRIPT's status.
inside_own_display() {
    script="$1"
    display="$2"
    shift 2
    wait_for 300 "display :$display is still held by another X server" display_free "$display"
    work=$(mktemp -d)
    xvfb-run -n "$display" -s "-screen 0 1280x1024x24" "$script" --inside "$@" "$work"
    status=$?
    rm -rf "$work"
    exit $status
}

# close_and_expect_status_0 TITLE WHEN: closes the program's window as the
# window manager's close button does; the program must end by itself, with
# status 0. WHEN names the moment for the messages.
close_and_expect_status_0() {
    "$user" close "$1" || { kill "$pid"; exit 1; }
    wait_for 300 "ravenik did not end after the close $2" ended
    wait "$pid"
    status=$?
    if [ $status -ne 0 ]; then
        echo "ravenik ended with status $status after the close $2"
        exit 1
    fi
}
