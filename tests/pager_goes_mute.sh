#!/bin/sh
# Runs the real program against the simulated pager and makes the pager go
# mute while it runs, as a pager with stuck firmware does: it stays plugged
# in and takes every command, but answers none. The user, who clicked a
# setting, gets one error box and closes it. From then on:
#  - the program tries the pager again by itself, and no other box comes up;
#  - once the pager answers again, the program connects without a box;
#  - a close of the window, right after the box or while a try waits for its
#    reply, ends the program with status 0 and nothing reaches the pager after
#    the try in flight;
#  - a close while the click's own request waits for its reply ends the
#    program before the box that the failure would bring: under a modal box
#    GTK drops a close without a word, and the window would stay.
#   pager_goes_mute.sh PROGRAM SIMPAGER_LIBRARY DESKTOP_USER [DISPLAY]
. "$(dirname "$0")/real_program.sh"
[ "$1" = "--inside" ] || inside_own_display "$0" "${4:-137}" "$1" "$2" "$3"

program="$2"
preload="$3"
user="$4"
work="$5"
trace="$work/trace"
control="$work/control"
title="Pelikon Ravenik V2.2"
box="Fehler"

count() { grep -c "^$1\$" "$trace"; }
# A program built with AddressSanitizer needs its runtime loaded before
# anything that is preloaded.
asan=$(ldd "$program" | awk '/libasan/ { print $3 }')

start() {
    : > "$trace"
    echo answer > "$control"
    NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory SIMPAGER_TRACE="$trace" SIMPAGER_CONTROL="$control" \
        LD_PRELOAD="${asan:+$asan }$preload" "$program" &
    pid=$!
    wait_for 300 "the program did not check for a repeater" grep -q '^>Setze Repeatertest:1$' "$trace"
}

# The pager goes mute; the user clicks "Batteriespannung", gets the box after
# the reply wait and closes it, as the OK button does.
mute_and_click() {
    echo mute > "$control"
    "$user" click "$title" 30 141 || { kill $pid; exit 1; }
    wait_for 300 "no error box came" "$user" shown "$box"
    "$user" close "$box" || { kill $pid; exit 1; }
    wait_for 300 "the error box did not go" no_box
}

no_box() { ! "$user" shown "$box"; }

# True once the program has tried the pager $1 more times than $tries, with no
# box meanwhile; ends the test when a box is shown.
tried_without_box() {
    if ! no_box; then
        echo "a second error box came while the pager was mute"
        kill $pid
        exit 1
    fi
    [ "$(count '>@')" -ge $((tries + $1)) ]
}

# 1: the outage costs one box, and the pager is back without one.
start
mute_and_click
tries=$(count '>@')
wait_for 300 "the program did not try the mute pager twice" tried_without_box 2
checks=$(count '>Setze Repeatertest:1')
echo answer > "$control"
connected_again() { tried_without_box 0 && [ "$(count '>Setze Repeatertest:1')" -gt "$checks" ]; }
wait_for 300 "the program did not connect to the pager that answers again" connected_again
no_box || { echo "a box came when the pager answered again"; kill $pid; exit 1; }
close_and_expect_status_0 "$title" "after the outage"

# 2: closed right after the box.
start
mute_and_click
close_and_expect_status_0 "$title" "right after the box"

# 3: closed while the program waits for the reply of a try.
start
mute_and_click
tries=$(count '>@')
wait_for 300 "the program did not try the mute pager again" tried_without_box 1
sent=$(grep -c . "$trace")
close_and_expect_status_0 "$title" "while a try waits for its reply"
if [ "$(grep -c . "$trace")" -gt $((sent + 1)) ] || [ "$(tail -n 1 "$trace")" != "close" ]; then
    echo "after the try in flight, more than the close reached the pager:"
    cat "$trace"
    exit 1
fi
# 4: closed while the click's request waits for its reply. Only a close that
# reached the program before the request failed shows anything; on a machine
# so busy that it came later, the run is made again.
closed_in_reply_wait=no
deadline=$(($(date +%s) + 600))
while [ $closed_in_reply_wait = no ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "no close came within a reply wait in 600 s"; exit 1; }
    start
    echo mute > "$control"
    "$user" click "$title" 30 141 || { kill $pid; exit 1; }
    wait_for 300 "the click's request did not go out" grep -q '^>Setze Debug:' "$trace"
    "$user" close "$title" || { kill $pid; exit 1; }
    if [ "$(count close)" -eq 0 ]; then
        closed_in_reply_wait=yes
    else
        kill $pid
        wait $pid
    fi
done
box_or_ended() { ended || ! no_box; }
wait_for 300 "ravenik did not end after the close in the click's reply wait" box_or_ended
if ! ended; then
    echo "the box came up after the close in the click's reply wait, and the window stays"
    kill $pid
    exit 1
fi
wait "$pid"
status=$?
[ $status -eq 0 ] || { echo "ravenik ended with status $status after the close in the click's reply wait"; exit 1; }
echo "the mute pager cost one box, came back without one, and a close ended ravenik with status 0"
