#!/usr/bin/env bash
# What the run and test commands build: the run command only the program, the test command
# everything, with the tests and benchmarks switched on also in a build folder configured without
# them. The scripts run in a copy of scripts/ with cmake, ctest and the install, sanitizer and fuzz
# steps replaced by stand-ins that write down how they were called. Then the program's target in
# the real build folder is checked to need no test or benchmark.
#   test_build_scripts.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree/scripts" "$work/bin" "$work/dest" "$work/build"
for script in run.sh build.sh test.sh; do
    cp "$source_dir/scripts/$script" "$tree/scripts/"
done
calls="$work/calls"
stand_in() { # NAME [LINES...]: a script that writes down its name and arguments
    local path="$1"
    shift
    {
        echo '#!/usr/bin/env bash'
        echo "echo \"$(basename "$path") \$*\" >>\"$calls\""
        printf '%s\n' "$@"
    } >"$path"
    chmod +x "$path"
}
stand_in "$work/bin/cmake"
stand_in "$work/bin/ctest"
stand_in "$tree/scripts/install-deps.sh"
stand_in "$tree/scripts/sanitize.sh"
stand_in "$tree/scripts/fuzz.sh"
stand_in "$tree/scripts/install-user.sh" "echo \"$work/dest\""
stand_in "$work/dest/quillory"

run_script() { # SCRIPT: its calls, one a line
    : >"$calls"
    env PATH="$work/bin:$PATH" QUILLORY_BUILD_DIR="$work/build" bash "$tree/scripts/$1" >/dev/null ||
        fail "$1 failed"
    cat "$calls"
}

# The run command: the program's target only, then the install and the start.
out="$(run_script run.sh)"
builds="$(grep '^cmake --build ' <<<"$out")" || fail "run.sh built nothing: $out"
while read -r line; do
    [[ " $line " == *" --target quillory "* ]] || fail "run.sh built more than the program: $line"
done <<<"$builds"
grep -q '^install-user.sh' <<<"$out" || fail "run.sh did not install: $out"
grep -q '^quillory' <<<"$out" || fail "run.sh did not start the program: $out"

# The test command: configured with the tests and benchmarks on, everything built, then tested.
out="$(run_script test.sh)"
configure="$(grep '^cmake -S ' <<<"$out")" || fail "test.sh did not configure: $out"
for option in -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCH=ON; do
    [[ " $configure " == *" $option "* ]] || fail "test.sh configured without $option: $configure"
done
builds="$(grep '^cmake --build ' <<<"$out")" || fail "test.sh built nothing: $out"
! grep -q -- '--target' <<<"$builds" || fail "test.sh built only a target: $builds"
grep -q '^ctest' <<<"$out" || fail "test.sh ran no tests: $out"

# The program's target needs no test or benchmark (all it depends on, files and libraries).
if [ -f "$build/build.ninja" ]; then
    inputs="$(ninja -C "$build" -t inputs quillory)" || fail "ninja knows no target quillory"
    grep -q "quillory_app" <<<"$inputs" || fail "the program's inputs are not listed"
    if grep -E "^($source_dir/)?(tests|bench|fuzz)/|gtest|gmock|libbenchmark" <<<"$inputs"; then
        fail "the program's target needs the files above"
    fi
fi
echo "build scripts: ok"
