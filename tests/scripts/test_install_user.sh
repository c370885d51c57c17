#!/usr/bin/env bash
# The user install of the run command: the executable lands in $XDG_DATA_HOME/quillory (or
# ~/.local/share/quillory), replacing an older one, and the notes, settings and categories already
# there are left as they are.
#   test_install_user.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A folder of a user who ran the program before.
dest="$work/data/quillory"
mkdir -p "$dest/Notes"
printf 'old program' >"$dest/quillory"
printf 'note bytes' >"$dest/Notes/26122100000001.note"
printf '[Settings]\r\nStartMinimized=0\r\n' >"$dest/quillory.ini"
printf 'Work\r\n' >"$dest/categories.ini"

out="$(env -u QUILLORY_BUILD_DIR HOME="$work/home" XDG_DATA_HOME="$work/data" bash "$source_dir/scripts/install-user.sh" "$build")"
[ "$out" = "$dest" ] || fail "printed folder '$out'"
cmp -s "$build/bin/quillory" "$dest/quillory" || fail "the executable was not replaced"
[ -x "$dest/quillory" ] || fail "the executable is not executable"
[ "$(cat "$dest/Notes/26122100000001.note")" = "note bytes" ] || fail "the note changed"
[ "$(cat "$dest/quillory.ini")" = "$(printf '[Settings]\r\nStartMinimized=0\r\n')" ] || fail "the settings changed"
[ "$(cat "$dest/categories.ini")" = "$(printf 'Work\r\n')" ] || fail "categories.ini changed"
[ -z "$(find "$dest" -name '.quillory.*')" ] || fail "a temporary file was left"

# Without XDG_DATA_HOME (or with a relative one, which the base directory rules ignore): ~/.local/share.
for data in "" "relative/path"; do
    out="$(env -u QUILLORY_BUILD_DIR HOME="$work/home" XDG_DATA_HOME="$data" bash "$source_dir/scripts/install-user.sh" "$build")"
    [ "$out" = "$work/home/.local/share/quillory" ] || fail "XDG_DATA_HOME='$data': printed '$out'"
    cmp -s "$build/bin/quillory" "$out/quillory" || fail "XDG_DATA_HOME='$data': not installed"
done

# Nothing built: an error, and nothing installed.
if env HOME="$work/home2" bash "$source_dir/scripts/install-user.sh" "$work/nothing" 2>/dev/null; then
    fail "installed without a built program"
fi
[ ! -e "$work/home2" ] || fail "made a folder without a built program"
echo "install-user: ok"
