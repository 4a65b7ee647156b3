#!/bin/sh
# Starts the real program under a virtual display for three seconds. Exit 124
# from timeout means it was still running; anything else means it ended early.
program="$1"
display="${2:-139}"
xvfb-run -n "$display" -s "-screen 0 1280x1024x24" timeout 3 "$program"
status=$?
if [ "$status" -eq 124 ]; then
    echo "ravenik ran for 3 s without a pager"
    exit 0
fi
echo "ravenik ended early with status $status"
exit 1
