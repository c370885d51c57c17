#!/usr/bin/env bash
# Installs what is missing, builds, installs the program into the user's program folder
# ($XDG_DATA_HOME/quillory, by default ~/.local/share/quillory) and starts it from there. Its notes,
# settings and categories live in that folder and survive rebuilds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
dest="$(bash "$here/scripts/install-user.sh")"
exec "$dest/quillory" "$@"
