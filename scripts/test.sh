#!/usr/bin/env bash
# What CI runs: installs what is missing, builds and runs every test under CTest, then the
# sanitizer build of the unit and widget tests (scripts/sanitize.sh) and the fuzz targets
# (scripts/fuzz.sh). Fails when any of them fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
# The tests and benchmarks explicitly: the build folder may have been configured without them.
bash "$here/scripts/build.sh" -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCH=ON
(cd "${QUILLORY_BUILD_DIR:-$here/build}" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
bash "$here/scripts/sanitize.sh"
bash "$here/scripts/fuzz.sh"
