#!/usr/bin/env bash
# Configures and builds into ./build (or $QUILLORY_BUILD_DIR): everything, the tests and benchmarks
# too, or with --program only what the program needs to run (the run command's build). Further
# arguments go to cmake's configure step.
#   build.sh [--program] [CMAKE_ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$here/build}"
targets=()
if [ "${1:-}" = "--program" ]; then
    targets=(--target quillory)
    shift
fi
cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
