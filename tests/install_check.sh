#!/bin/sh
# Installs the build into a scratch DESTDIR, as a packager would, and checks
# that the program and the pager's udev rule land where the README says.
set -u
build="$1"
prefix="$2"
rule="$3"
dest=$(mktemp -d) || exit 1
trap 'rm -rf "$dest"' EXIT

if ! DESTDIR="$dest" cmake --install "$build" >/dev/null; then
    echo "cmake --install failed"
    exit 1
fi
status=0
if [ ! -x "$dest$prefix/bin/ravenik" ]; then
    echo "missing: $prefix/bin/ravenik"
    status=1
fi
installed="$dest$prefix/lib/udev/rules.d/$(basename "$rule")"
if ! cmp -s "$rule" "$installed"; then
    echo "missing or different: $prefix/lib/udev/rules.d/$(basename "$rule")"
    status=1
fi
[ "$status" -eq 0 ] && echo "installed: $prefix/bin/ravenik and $prefix/lib/udev/rules.d/$(basename "$rule")"
exit "$status"
