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
