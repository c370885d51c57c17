#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) into ./build-fuzz and runs every target that
# fuzz/CMakeLists.txt lists, all at once, each for QUILLORY_FUZZ_SECONDS (60) from its seeds:
# fuzz/seeds/<target>/ and, for the RTF readers, the small files of the shared RTF corpus. Prints
# each target's executions and coverage; fails when any target finds a crash, a leak or a timeout
# (the input is kept in build-fuzz/findings/ and becomes a regression seed once fixed).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLORY_FUZZ_DIR:-$here/build-fuzz}"
seconds="${QUILLORY_FUZZ_SECONDS:-60}"
shared="${QUILLORY_SHARED_DIR:-$here/../shared}"

cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "$(nproc)"

rm -rf "$build/corpus" "$build/findings" "$build/logs"
mkdir -p "$build/corpus" "$build/findings" "$build/logs"
mapfile -t targets < <(grep -v '^$' "$build/fuzzers.txt")
pids=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    if [ -d "$here/fuzz/seeds/$target" ]; then
        cp "$here/fuzz/seeds/$target"/* "$corpus/" 2>/dev/null || true
    fi
    case "$target" in
    *rtf*)
        if [ -d "$shared/rtf-corpus" ]; then
            find "$shared/rtf-corpus" -maxdepth 1 -name '*.rtf' -size -64k -exec cp {} "$corpus/" \;
            if [ "$target" = fuzz_rtf2html ]; then
                # A rich note's body may be any damaged RTF: each file with a style sheet also cut
                # short right after each of the sheet's first braces, so that the header readers
                # are fuzzed at the end of the input too.
                while IFS= read -r -d '' file; do
                    at="$(grep -abo '\\stylesheet' "$file" | head -1 | cut -d: -f1 || true)"
                    [ -n "$at" ] || continue
                    cuts=0
                    for brace in $(grep -abo '{' "$file" | cut -d: -f1); do
                        [ "$brace" -gt "$at" ] || continue
                        head -c "$((brace + 1))" "$file" >"$corpus/cut$cuts-$(basename "$file")"
                        cuts=$((cuts + 1))
                        [ "$cuts" -lt 4 ] || break
                    done
                done < <(find "$shared/rtf-corpus" -maxdepth 1 -name '*.rtf' -size -64k -print0)
            fi
        fi
        ;;
    esac
    (
        cd "$build/findings"
        QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
            "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus" \
            >"$build/logs/$target.log" 2>&1
    ) &
    pids+=("$!")
done

failed=0
printf '%-22s %12s %8s %8s  %s\n' target executions cov ft result
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    result=ok
    wait "${pids[$i]}" || result=FINDING
    log="$build/logs/$target.log"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    printf '%-22s %12s %8s %8s  %s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
    if [ "$result" != ok ]; then
        failed=1
        grep -m1 -A30 -E 'ERROR: |runtime error|deadly signal|==ERROR' "$log" || tail -30 "$log"
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: findings kept in $build/findings" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
