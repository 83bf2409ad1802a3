#!/usr/bin/env bash
# End to end: start with an image named on the command line (no dialog), scroll the view with the
# wheel and with Shift+wheel, drag a box past the view's right edge over the rest of the image,
# convert both boxes and compare the clipboard byte for byte.
# Usage: file_wheel_and_edge.sh PATH-TO-trimconv PATH-TO-e2e_close_window
set -euo pipefail

program=$1
close_window=$2
# shellcheck source=tests/e2e/drive_trimconv.sh
source "$(dirname "${BASH_SOURCE[0]}")/drive_trimconv.sh"

need_tools Xvfb xdotool xclip
[[ -x "$program" ]] || fail "no program at $program"

start_xvfb

# 170 x 110, larger than the view's 147 x 95 cells both ways: white, but for a black row 20 and a
# black column 160 (past the view's last column until the view is scrolled 13 or more across).
white_row=$(printf '3%.0s' {1..170})
column_row="${white_row:0:160}0${white_row:161}"
black_row=$(printf '0%.0s' {1..170})
rows=()
for ((y = 0; y < 110; y++)); do
    if ((y == 20)); then rows+=("$black_row"); else rows+=("$column_row"); fi
done
image="$DRIVER_TMP/wide.bmp"
write_bmp "$image" "${rows[@]}"

start_with_file "$program" "$image"

# Ctrl+O and Alt+F open the file dialog as "ファイル" does; Escape cancels it and keeps the image.
shown_windows() { xdotool search --onlyvisible --pid "$TRIMCONV_PID" 2>/dev/null | wc -l; }
dialog_open() { (($(shown_windows) == 2)); }
# Escape is pressed again until the dialog goes: it may show before it takes the keyboard.
escape_closes_dialog() {
    xdotool key Escape
    sleep 0.3
    (($(shown_windows) == 1))
}
for keys in ctrl+o alt+f; do
    xdotool windowfocus "$MAIN_WINDOW"
    point_main 300 200
    xdotool key "$keys"
    wait_for 20 "the file dialog after $keys" dialog_open
    wait_for 20 "the file dialog to close" escape_closes_dialog
done

# One notch down: three wheel lines of four cells, so the view shows image rows from 12 on and the
# black row lies at view row 8. Cells (0, 0) to (3, 16): columns 0-2, rows 0-15, two bands.
wheel_cells 70 40 1
drag_cells 0 0 3 16
click_convert
wait_for 20 "the result window" has_visible_window "$RESULT_TITLE"
click_result_button 2

# Shift and one notch: columns from 12 on, so image column 160 is view column 148, past the view's
# edge (its 147 whole cells end at view pixel 588). The box reaches cell 150, over the scroll bar;
# the cells past the edge convert from the image under them.
wheel_cells 70 40 1 shift
drag_cells 140 0 150 4
click_convert

expected="$DRIVER_TMP/expected"
printf '%s' $'Name:\r\n\t.byte\t0x02,0x0F\r\n'\
$'\t.byte\t0x00,0x00,0x00,0x01,0x01,0x01\r\n'\
$'\r\n'\
$'Name:\r\n\t.byte\t0x09,0x03\r\n'\
$'\t.byte\t0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\r\n'\
$'\t.byte\t0x0F,0x00\r\n'\
$'\r\n' >"$expected"

expect_clipboard "$expected"

# The text was copied, so closing asks nothing and the program ends.
close_and_expect_exit "$close_window"
echo "PASS: file from the command line, wheel and Shift+wheel, box past the view's edge"
