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

# The second run raises the result window when it ends; copy until both blocks have arrived.
actual="$DRIVER_TMP/clipboard"
copied_both() {
    click_result_button 1
    xclip -o -selection clipboard >"$actual" 2>/dev/null || return 1
    cmp -s "$expected" "$actual"
}
deadline=$((SECONDS + 20))
until copied_both; do
    ((SECONDS < deadline)) || break
    sleep 0.2
done
if ! cmp -s "$expected" "$actual"; then
    echo "clipboard differs from the expected text (od -c, expected then actual):" >&2
    od -c "$expected" >&2
    od -c "$actual" >&2
    fail "clipboard text"
fi

# Closing the main window ends the program, result window and all.
"$close_window" "$MAIN_WINDOW"
exited() { ! kill -0 "$TRIMCONV_PID" 2>/dev/null; }
wait_for 15 "trimconv to exit after its main window closed" exited
status=0
wait "$TRIMCONV_PID" || status=$?
TRIMCONV_PID=""
if ((status != 0)); then
    cat "$DRIVER_TMP/trimconv.log" >&2
    fail "trimconv exited with status $status"
fi
echo "PASS: image to clipboard, byte for byte; program ended with its main window"
