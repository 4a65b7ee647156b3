#!/bin/sh
# Runs the real program against the simulated pager, clicks "PC -> Pager" and
# closes the window, as the window manager's close button does, while the run
# goes on. The program must end by itself with status 0, having closed the
# device once and sent nothing after that.
#   closes_during_transfer.sh PROGRAM SIMPAGER_LIBRARY DESKTOP_USER [DISPLAY]
. "$(dirname "$0")/real_program.sh"
[ "$1" = "--inside" ] || inside_own_display "$0" "${4:-138}" "$1" "$2" "$3"

program="$2"
preload="$3"
user="$4"
trace="$5/trace"
title="Pelikon Ravenik V2.2"

stations_sent() { grep -c '^>Setze:' "$trace"; }
a_few_stations_sent() { [ "$(stations_sent)" -ge 3 ]; }

# A program built with AddressSanitizer needs its runtime loaded before
# anything that is preloaded.
asan=$(ldd "$program" | awk '/libasan/ { print $3 }')
# No desktop session under Xvfb: GTK is kept from looking for its
# accessibility bus, as in the window tests.
NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory SIMPAGER_TRACE="$trace" LD_PRELOAD="${asan:+$asan }$preload" "$program" &
pid=$!

# The data-handling buttons are enabled at the end of the repeater check
# that follows the connection; a click queued meanwhile waits for it.
wait_for 300 "the program did not check for a repeater" grep -q '^>Setze Repeatertest:1$' "$trace"
"$user" click "$title" 145 476 || { kill $pid; exit 1; }   # "PC -> Pager"
# A close that is already waiting comes in the run's first yield; this one
# comes in a later one, after a few stations, while many more are to come.
wait_for 300 "\"PC -> Pager\" did not start" a_few_stations_sent
close_and_expect_status_0 "$title" "during the run"

failed=0
if grep -q '^>Setze Adresstext:' "$trace"; then
    echo "the run ended before the close came"
    failed=1
fi
if [ "$(grep -c '^close$' "$trace")" -ne 1 ] || [ "$(tail -n 1 "$trace")" != "close" ]; then
    echo "the device was not closed exactly once, as the last thing"
    failed=1
fi
if grep -q '^stale handle$' "$trace"; then
    echo "a call reached a closed handle"
    failed=1
fi
if [ $failed -ne 0 ]; then
    echo "what reached the pager:"
    cat "$trace"
    exit 1
fi
echo "ravenik closed during \"PC -> Pager\" after $(stations_sent) stations and ended with status 0"
