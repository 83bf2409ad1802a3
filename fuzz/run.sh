#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz"), writes the seed corpus and runs each target for
# SECONDS (default 60) on the seeds plus a work corpus that grows between runs.
#   fuzz/run.sh [SECONDS]
# Environment: TRIMCONV_FUZZ_BUILD overrides the build folder (default build/fuzz).
# Exit status: 0 when no target found a crash, a leak, a hang or an out-of-memory; 1 otherwise.
# Whatever a target found is saved as fuzz/corpus-work/findings-TARGET/*, to turn into a test.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz/run.sh [SECONDS]" >&2
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRIMCONV_FUZZ_BUILD:-$root/build/fuzz}"
cd "$root"

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzz_engine fuzz_decoder fuzz_image fuzz_font
python3 fuzz/make_seeds.py fuzz/seeds

# Leaks inside system libraries (fontconfig and the like) only; see the file.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen

failed=0
for target in engine decoder image font; do
    work="fuzz/corpus-work/$target"
    findings="fuzz/corpus-work/findings-$target"
    log="fuzz/corpus-work/$target.log"
    mkdir -p "$work" "$findings"
    echo "== fuzz_$target for ${seconds} s"
    status=0
    # New inputs go to the first folder; the shipped seeds are read only.
    "$build/fuzz/fuzz_$target" "$work" "fuzz/seeds/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    echo "fuzz_$target: ${executions:-?} executions (${speed:-?} per second), corpus $(find "$work" -type f | wc -l) inputs"
    if [[ $status -ne 0 ]]; then
        failed=1
        echo "fuzz_$target FAILED (status $status); log: $log; input saved in $findings/" >&2
        grep -E -m 20 '^(==[0-9]+==ERROR|SUMMARY|fuzz_[a-z]+:|.*runtime error)' "$log" >&2 || tail -n 30 "$log" >&2
    fi
done
exit "$failed"
