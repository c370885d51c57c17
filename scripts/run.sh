#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillory. Its notes live beside the executable.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
exec "${QUILLORY_BUILD_DIR:-$here/build}/bin/quillory" "$@"
