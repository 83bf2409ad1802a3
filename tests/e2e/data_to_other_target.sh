#!/usr/bin/env bash
# End to end: over an opened image, open a C-Bit TCP block through "データを開く…" (Ctrl+Shift+O)
# and its real file dialog, drag a box over the whole picture, convert it for Ruputer and compare
# the clipboard byte for byte with the same sprite written for Ruputer.
# Usage: data_to_other_target.sh PATH-TO-trimconv PATH-TO-e2e_close_window
set -euo pipefail

program=$1
close_window=$2
# shellcheck source=tests/e2e/drive_trimconv.sh
source "$(dirname "${BASH_SOURCE[0]}")/drive_trimconv.sh"

need_tools Xvfb xdotool xclip
[[ -x "$program" ]] || fail "no program at $program"

start_xvfb

# A 7 x 9 sprite with all four levels, as trimconv writes it for C-Bit in TCP.
data="$DRIVER_TMP/sprite.s"
printf '%s' $'external\tSprite\t; Xsize = 7  Ysize = 9\r\n'\
$'Sprite_w\tequ\t 7\r\n'\
$'Sprite_h\tequ\t 9\r\n'\
$'Sprite:\r\n'\
$'\tdb\t02Ah,0F1h,038h,057h,0BBh,018h,0AFh,000h,000h,000h,001h,000h,000h,001h\r\n'\
$'\r\n'\
$'\tdb\t025h,071h,0D2h,003h,041h,04Bh,00Bh,001h\r\n'\
$'\tdb\t001h,001h,001h,000h,001h,000h\r\n'\
$'\r\n' >"$data"

# An image first, all white: the data replaces it.
image="$DRIVER_TMP/white.bmp"
write_bmp "$image" 3333 3333
start_and_open "$program" "$image"
open_data "$data"

# The label and TCP come with the data; the target is the user's choice.
click_ruputer
drag_cells 0 0 7 9
click_convert
wait_for 20 "the result window" has_visible_window "$RESULT_TITLE"

expected="$DRIVER_TMP/expected"
printf '%s' $'Sprite:\r\n\t.byte\t0x06,0x08\r\n'\
$'\t.byte\t0x2A,0xF1,0x38,0x57,0xBB,0x18,0xAF,0x00\r\n'\
$'\t.byte\t0x00,0x00,0x01,0x00,0x00,0x01\r\n'\
$'\r\n'\
$'\t.byte\t0x25,0x71,0xD2,0x03,0x41,0x4B,0x0B,0x01\r\n'\
$'\t.byte\t0x01,0x01,0x01,0x00,0x01,0x00\r\n'\
$'\r\n' >"$expected"

expect_clipboard "$expected"
close_and_expect_exit "$close_window"
echo "PASS: C-Bit data opened, converted for Ruputer, byte for byte"
