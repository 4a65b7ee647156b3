#!/bin/sh
# Starts the real program with the system's HID library and no pager under a
# virtual display. Once its window is shown it must keep running for 3 s,
# searching for a pager, and then, its window closed as the window manager's
# close button does, end by itself with status 0. A sanitizer build reports
# leaks at exit, so that fails the test as well.
#   program_starts.sh PROGRAM DESKTOP_USER [DISPLAY]
. "$(dirname "$0")/real_program.sh"
[ "$1" = "--inside" ] || inside_own_display "$0" "${3:-139}" "$1" "$2"

program="$2"
user="$3"
title="Pelikon Ravenik V2.2"

# No desktop session under Xvfb: GTK is kept from looking for its
# accessibility bus, as in the window tests.
NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory "$program" &
pid=$!

wait_for 300 "the window \"$title\" was not shown" "$user" shown "$title"
# How long it runs, not a wait for something: the search for a pager goes on
# all that time.
sleep 3
if ended; then
    wait $pid
    echo "ravenik ended with status $? within 3 s of showing its window"
    exit 1
fi
close_and_expect_status_0 "$title" "with no pager"
echo "ravenik ran for 3 s with its window shown and no pager, and ended with status 0 after the close"
