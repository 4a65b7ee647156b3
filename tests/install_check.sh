#!/bin/sh
# Installs the build into a scratch DESTDIR, as a packager would, and checks
# that the program, the pager's udev rule and the application-menu entry with
# its icon land where the README says, and that the menu can use them.
#   install_check.sh BUILD PREFIX RULE DESKTOP_ENTRY ICON_XPM DESKTOP_FILE_VALIDATE
set -u
build="$1"
prefix="$2"
rule="$3"
entry="$4"
xpm="$5"
validate="$6"
dest=$(mktemp -d) || exit 1
trap 'rm -rf "$dest"' EXIT

if ! DESTDIR="$dest" cmake --install "$build" >/dev/null; then
    echo "cmake --install failed"
    exit 1
fi
status=0
fail() {
    echo "$1"
    status=1
}

[ -x "$dest$prefix/bin/ravenik" ] || fail "missing: $prefix/bin/ravenik"
rule_path="$prefix/lib/udev/rules.d/$(basename "$rule")"
cmp -s "$rule" "$dest$rule_path" || fail "missing or different: $rule_path"

entry_path="$prefix/share/applications/$(basename "$entry")"
if ! cmp -s "$entry" "$dest$entry_path"; then
    fail "missing or different: $entry_path"
else
    # Warnings and hints count as well: they mark keys that menus pass over
    # and categories that leave the program in a catch-all section.
    complaints=$("$validate" "$dest$entry_path" 2>&1) || fail "desktop-file-validate rejects $entry_path"
    [ -z "$complaints" ] || fail "$complaints"
fi

# The icon theme holds the icon under its size; take the size from the XPM's
# header, "WIDTH HEIGHT COLOURS CHARS".
size=$(sed -n 's/^"\([0-9][0-9]*\) \([0-9][0-9]*\) [0-9][0-9]* [0-9][0-9]*".*/\1 \2/p' "$xpm")
width="${size% *}"
height="${size#* }"
if [ -z "$size" ]; then
    fail "no size in the header of $xpm"
else
    icon_path="$prefix/share/icons/hicolor/${width}x${height}/apps/$(sed -n 's/^Icon=//p' "$entry").png"
    # A PNG starts with its 8-byte signature, then the IHDR chunk, whose first
    # fields are the width and the height as 4-byte big-endian numbers.
    header=$(od -An -tx1 -N24 "$dest$icon_path" 2>/dev/null | tr -d ' \n')
    if [ ! -f "$dest$icon_path" ]; then
        fail "missing: $icon_path, the icon the menu entry names"
    elif [ "$header" != "$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$width" "$height")" ]; then
        fail "not a ${width}x${height} PNG: $icon_path"
    fi
fi

# The menu finds what Exec names on the search path: it must be the program.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -n "$program" ] && [ -x "$dest$prefix/bin/$program" ] ||
    fail "the menu entry starts \"$program\", which is not installed in $prefix/bin"

[ "$status" -eq 0 ] && echo "installed: $prefix/bin/ravenik, $rule_path, $entry_path, $icon_path"
exit "$status"
