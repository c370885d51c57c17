#!/usr/bin/env bash
# Installs what is missing, builds the program alone (the tests and benchmarks are the test command's),
# installs it into the user's program folder ($XDG_DATA_HOME/quillory, by default
# ~/.local/share/quillory) and starts it from there. Its notes, settings and categories live in that
# folder and survive rebuilds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" --program
dest="$(bash "$here/scripts/install-user.sh")"
exec "$dest/quillory" "$@"
