#!/usr/bin/env bash
# Installs the built program into the user's own program folder, $XDG_DATA_HOME/quillory (by default
# ~/.local/share/quillory), and prints that folder. The program keeps its notes (Notes/), its
# settings file (quillory.ini) and categories.ini beside its executable, so they live there, apart
# from the build folder: a rebuild or `rm -rf build` leaves them alone, and so does this script,
# which replaces the executable only. No root needed.
#   install-user.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${QUILLORY_BUILD_DIR:-$here/build}}"
exe="$build/bin/quillory"
if [ ! -x "$exe" ]; then
    echo "install-user.sh: no built program at $exe" >&2
    exit 1
fi

# The base directory spec: a relative XDG_DATA_HOME is invalid and ignored.
data="${XDG_DATA_HOME:-}"
case "$data" in
/*) ;;
*) data="$HOME/.local/share" ;;
esac
dest="$data/quillory"
mkdir -p "$dest"

# A new file renamed over the old one: a running instance keeps its own executable, and an
# interrupted copy never leaves a broken one in place.
tmp="$(mktemp "$dest/.quillory.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
cp "$exe" "$tmp"
chmod 0755 "$tmp"
mv -f "$tmp" "$dest/quillory"
trap - EXIT
echo "$dest"
