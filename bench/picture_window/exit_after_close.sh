#!/usr/bin/env bash
# Wall time from closing trimconv's main window to the end of its process, under its own Xvfb:
#  - closed without copying anything;
#  - after "クリップボードに転送", with no clipboard manager running;
#  - after "クリップボードに転送", with a clipboard manager that takes DELAY ms to copy the text;
#  - after "クリップボードに転送", with a clipboard manager that never answers.
# A program that owns the clipboard when it ends hands the text to the desktop's clipboard manager
# and waits for it (Qt gives up after 5 s), so the text can still be pasted once trimconv is gone;
# the last two rows show that wait.
#
#   bench/picture_window/exit_after_close.sh [BUILD_DIR] [RUNS] [DELAY]
#
# BUILD_DIR defaults to build/default, RUNS to 3 (the median counts), DELAY to 1000. Times are
# polled every 10 ms.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
runs=${2:-3}
delay=${3:-1000}
program=$build/app/trimconv
close_window=$build/tests/e2e/e2e_close_window
manager_stub=$build/bench/picture_window/clipboard_manager_stub
for built in "$program" "$close_window" "$manager_stub"; do
    if [[ ! -x $built ]]; then
        echo "$built not found; build it first: cmake --build --preset default" >&2
        exit 1
    fi
done

# shellcheck source=tests/e2e/drive_trimconv.sh
source "$root/tests/e2e/drive_trimconv.sh"
need_tools xdotool
start_xvfb

picture=$DRIVER_TMP/exit.bmp
write_bmp "$picture" 012301230123 321032103210 012301230123 321032103210 012301230123 \
    321032103210 012301230123 321032103210 012301230123 321032103210

MANAGER_PID=""
start_manager() {
    "$manager_stub" "$1" >"$DRIVER_TMP/manager.out" &
    MANAGER_PID=$!
    # shellcheck disable=SC2317 # called through wait_for
    manager_ready() { grep -q ready "$DRIVER_TMP/manager.out"; }
    wait_for 10 "the clipboard manager" manager_ready
}
stop_manager() {
    [[ -n $MANAGER_PID ]] || return 0
    kill "$MANAGER_PID" 2>/dev/null || true
    wait "$MANAGER_PID" 2>/dev/null || true
    MANAGER_PID=""
}

# Milliseconds from closing the main window to the end of the process; with "copy", the picture is
# converted and the text sent to the clipboard first.
close_to_exit() {
    local copy=$1 start
    "$program" "$picture" >"$DRIVER_TMP/trimconv.log" 2>&1 &
    TRIMCONV_PID=$!
    find_main_window
    if [[ $copy == copy ]]; then
        drag_cells 0 0 11 9
        click_convert
        wait_for 20 "the result window" has_visible_window "$RESULT_TITLE"
        click_result_button 1
        sleep 0.3
    fi
    start=$(($(date +%s%N) / 1000000))
    "$close_window" "$MAIN_WINDOW"
    while kill -0 "$TRIMCONV_PID" 2>/dev/null; do sleep 0.01; done
    wait "$TRIMCONV_PID" 2>/dev/null || true
    TRIMCONV_PID=""
    echo $(($(date +%s%N) / 1000000 - start))
}

median_of_runs() {
    local i
    for ((i = 0; i < runs; i++)); do close_to_exit "$1"; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; median of $runs runs"
printf '%-48s %6d ms\n' "closed, nothing copied:" "$(median_of_runs none)"
printf '%-48s %6d ms\n' "closed after copying, no clipboard manager:" "$(median_of_runs copy)"
start_manager "$delay"
printf '%-48s %6d ms\n' "closed after copying, manager taking $delay ms:" "$(median_of_runs copy)"
stop_manager
start_manager -1
printf '%-48s %6d ms\n' "closed after copying, manager never answering:" "$(median_of_runs copy)"
stop_manager
