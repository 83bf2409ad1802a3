#!/usr/bin/env bash
# Wall time from starting `trimconv FILE` with a 1024 x 1024 PNG to the first screen that shows the
# picture in the view, under its own Xvfb. Given two programs, they take turns in every run (say
# an older build as the second), so a busy spell on the machine falls on both.
#
#   bench/picture_window/start_to_image.sh [TRIMCONV [OTHER_TRIMCONV]] [RUNS]
#
# TRIMCONV defaults to build/default/app/trimconv, RUNS to 5; the median counts. The screen is
# polled (one pixel of the view at a time), so a figure may be late by one poll, a few ms.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
programs=()
runs=5
for arg in "$@"; do
    if [[ $arg =~ ^[0-9]+$ ]]; then runs=$arg; else programs+=("$arg"); fi
done
((${#programs[@]} > 0)) || programs=("$root/build/default/app/trimconv")

# shellcheck source=tests/e2e/drive_trimconv.sh
source "$root/tests/e2e/drive_trimconv.sh"
need_tools xdotool import convert
start_xvfb

# One colour the empty view never shows.
picture=$DRIVER_TMP/start.png
convert -size 1024x1024 xc:'#c81e3c' "PNG24:$picture"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds from the start of PROGRAM to the picture in its view.
start_to_image() {
    local program=$1 start id
    start=$(now_ms)
    "$program" "$picture" >"$DRIVER_TMP/trimconv.log" 2>&1 &
    TRIMCONV_PID=$!
    until id=$(visible_window "$MAIN_TITLE") && [[ -n $id ]] &&
        [[ $(import -window "$id" -crop 1x1+150+150 -depth 8 txt:- 2>/dev/null) == *'#C81E3C'* ]]; do
        kill -0 "$TRIMCONV_PID" 2>/dev/null || fail "$program ended before it showed the picture"
        (($(now_ms) - start < 30000)) || fail "$program did not show the picture within 30 s"
    done
    echo $(($(now_ms) - start))
    kill "$TRIMCONV_PID" 2>/dev/null || true
    wait "$TRIMCONV_PID" 2>/dev/null || true
    TRIMCONV_PID=""
}

declare -A times
for ((i = 0; i < runs; i++)); do
    for program in "${programs[@]}"; do
        times[$program]+="$(start_to_image "$program") "
    done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $runs runs each, taking turns"
for program in "${programs[@]}"; do
    # shellcheck disable=SC2086 # the times are words
    median=$(printf '%s\n' ${times[$program]} | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    echo "$program: start to picture shown, median $median ms (runs: ${times[$program]% })"
done
