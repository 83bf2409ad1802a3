#!/usr/bin/env bash
# End to end: open a BMP through the real file dialog, drag a box over the view, convert twice
# (the second time as TCP for C-Bit under another label), copy from the result window and compare
# the clipboard byte for byte; then close the main window and check the program ends.
# Usage: image_to_clipboard.sh PATH-TO-trimconv PATH-TO-e2e_close_window
set -euo pipefail

program=$1
close_window=$2
# shellcheck source=tests/e2e/drive_trimconv.sh
source "$(dirname "${BASH_SOURCE[0]}")/drive_trimconv.sh"

need_tools Xvfb xdotool xclip
[[ -x "$program" ]] || fail "no program at $program"

start_xvfb

# Grey levels 0-3 (black, 100, 200, white), top row first.
rows=(213000201003 301030010301 012310210120 001332332211 102323200312
      133002223300 230023232032 103012113330 133213232311 011110312201)
image="$DRIVER_TMP/fixture.bmp"
write_bmp "$image" "${rows[@]}"

start_and_open "$program" "$image"

# Cells (2, 1) to (9, 10): columns 2-8 and rows 1-9, 7 x 9 cells, two bands.
drag_cells 2 1 9 10
click_convert
wait_for 20 "the result window" has_visible_window "$RESULT_TITLE"

# Back to the main window, which the result window partly covers.
click_result_button 2
click_tcp
click_cbit
set_label_name Sprite
click_convert

expected="$DRIVER_TMP/expected"
printf '%s' $'Name:\r\n\t.byte\t0x06,0x08\r\n'\
$'\t.byte\t0x2A,0xF1,0x38,0x57,0xBB,0x18,0xAF,0x00\r\n'\
$'\t.byte\t0x00,0x00,0x01,0x00,0x00,0x01\r\n'\
$'\r\n'\
$'external\tSprite\t; Xsize = 7  Ysize = 9\r\n'\
$'Sprite_w\tequ\t 7\r\n'\
$'Sprite_h\tequ\t 9\r\n'\
$'Sprite:\r\n'\
$'\tdb\t02Ah,0F1h,038h,057h,0BBh,018h,0AFh,000h,000h,000h,001h,000h,000h,001h\r\n'\
$'\r\n'\
$'\tdb\t025h,071h,0D2h,003h,041h,04Bh,00Bh,001h\r\n'\
$'\tdb\t001h,001h,001h,000h,001h,000h\r\n'\
$'\r\n' >"$expected"

expect_clipboard "$expected"

# Closing the main window ends the program, result window and all.
close_and_expect_exit "$close_window"
echo "PASS: image to clipboard, byte for byte; program ended with its main window"
