#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb: the main window with a box
# drawn (docs/screenshot-main.png), the result window after converting it
# (docs/screenshot-result.png), the preview of the whole picture in TCP (docs/screenshot-preview.png)
# and the preview of a photo prepared with lightness and error diffusion (docs/screenshot-photo.png).
# Usage: scripts/screenshots.sh [BUILD-DIR]    (default: build/default; build it first)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
program="$build/app/trimconv"
source "$root/tests/e2e/drive_trimconv.sh"

need_tools Xvfb xdotool convert import
[[ -x "$program" ]] || fail "no program at $program; build it first (cmake --workflow --preset default)"

start_xvfb

# A small picture in black and three greys, about the size of the view at four times.
image="$DRIVER_TMP/sample.bmp"
cjk_font=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
font_option=()
[[ -f "$cjk_font" ]] && font_option=(-font "$cjk_font")
convert -size 140x90 xc:white \
    -fill '#c8c8c8' -draw 'rectangle 0,60 139,89' \
    -fill '#646464' -draw 'circle 112,28 112,10' \
    -fill black -draw 'rectangle 8,8 40,40' -fill white -draw 'rectangle 14,14 34,34' \
    -fill black -draw 'circle 24,24 24,19' \
    "${font_option[@]}" -pointsize 22 -fill black -draw "text 8,83 'ドット絵'" \
    -fill '#646464' -draw 'line 48,8 92,48' \
    -type truecolor "BMP3:$image"

start_and_open "$program" "$image"
set_label_name 'Dot'
drag_cells 7 7 42 42 # the framed dot, 35 x 35 cells
point_main "$(view_x 60)" "$(view_y 50)" # read-outs show the pointer, away from the box
sleep 0.3
import -window "$MAIN_WINDOW" "$root/docs/screenshot-main.png"

click_convert
wait_for 20 "the result window" has_visible_window "$RESULT_TITLE"
result=$(visible_window "$RESULT_TITLE")
xdotool windowsize "$result" 640 440 # room for the whole block
xdotool mousemove --window "$result" 300 200 click 1 key ctrl+Home # its first line in sight
sleep 0.3
import -window "$result" "$root/docs/screenshot-result.png"

# Copied, so closing does not ask about unsaved text; then back to the main window: the whole
# picture in four levels, as the device will show it.
click_result_button 1
click_result_button 2
click_tcp
drag_cells 0 0 140 90
xdotool windowfocus "$MAIN_WINDOW"
xdotool key ctrl+p
wait_for 20 "the preview window" has_visible_window 'プレビュー'
preview=$(visible_window 'プレビュー')
xdotool windowsize "$preview" 460 330
sleep 0.5
import -window "$preview" "$root/docs/screenshot-preview.png"

close_window="$build/tests/e2e/e2e_close_window"
if [[ -x "$close_window" ]]; then
    "$close_window" "$MAIN_WINDOW"
    exited() { ! kill -0 "$TRIMCONV_PID" 2>/dev/null; }
    wait_for 15 "trimconv to exit" exited
fi

# A photo (ImageMagick's own rose), prepared: lightness, error diffusion, TCP, the preview open.
photo="$DRIVER_TMP/rose.bmp"
convert rose: -resize 300% -type truecolor "BMP3:$photo"
mkdir -p "$XDG_CONFIG_HOME/trimconv"
cat >"$XDG_CONFIG_HOME/trimconv/trimconv.conf" <<'CONF'
[main]
colorMode=1
labelName=Rose

[adjustment]
inUse=true
tone=luma
dither=floyd-steinberg

[preview]
open=true
CONF
start_and_open "$program" "$photo"
xdotool windowfocus "$MAIN_WINDOW"
xdotool key ctrl+a # the view has the keys once a picture opens
wait_for 20 "the preview window" has_visible_window 'プレビュー'
preview=$(visible_window 'プレビュー')
xdotool windowmove "$preview" 0 0
xdotool windowsize "$preview" 760 420
sleep 0.3
xdotool mousemove --window "$preview" 720 402 click 1 # show the 調整 panel, folded in a narrow first window
sleep 0.8
import -window "$preview" "$root/docs/screenshot-photo.png"
if [[ -x "$close_window" ]]; then
    "$close_window" "$MAIN_WINDOW"
    wait_for 15 "trimconv to exit" exited
fi
echo "wrote docs/screenshot-main.png, docs/screenshot-result.png, docs/screenshot-preview.png and docs/screenshot-photo.png"
