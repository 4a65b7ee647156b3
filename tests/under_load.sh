#!/bin/sh
# Runs the whole suite of a built tree five times in a row while every core is
# kept busy by another process, then once more on two cores only. A test that
# depends on how fast the machine is fails here sooner or later.
# Usage: tests/under_load.sh [build folder]     (default: build)
set -u
tree="${1:-build}"
if [ ! -f "$tree/CTestTestfile.cmake" ]; then
    echo "no built tree in $tree: build it first (README)" >&2
    exit 2
fi

# One busy loop per core, stopped however this script ends.
busy=""
stop_load() {
    for pid in $busy; do
        kill "$pid" 2>/dev/null
    done
    busy=""
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cores=$(nproc)
i=0
while [ "$i" -lt "$cores" ]; do
    yes > /dev/null &
    busy="$busy $!"
    i=$((i + 1))
done
echo "$cores busy loops running"

passed=0
failed=0
# run NAME COMMAND...: one whole run of the suite, its output kept in a log.
run() {
    name="$1"
    shift
    log="$tree/under-load-$name.log"
    start=$(date +%s)
    if "$@" > "$log" 2>&1; then
        passed=$((passed + 1))
        verdict=passed
    else
        failed=$((failed + 1))
        verdict=FAILED
    fi
    echo "run $name: $verdict in $(($(date +%s) - start)) s ($(grep -E 'tests passed' "$log"))"
    if [ "$verdict" = FAILED ]; then
        sed -n '/The following tests FAILED/,$p' "$log"
        echo "whole output: $log"
    fi
}

for n in 1 2 3 4 5; do
    run "$n" ctest --test-dir "$tree" --output-on-failure -j"$cores"
done
run two-cores taskset -c 0,1 ctest --test-dir "$tree" --output-on-failure -j2

echo "under load: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
