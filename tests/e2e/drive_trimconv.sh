# shellcheck shell=bash
# Drives the real trimconv under its own Xvfb with xdotool: sourced by the end-to-end test and by
# scripts/screenshots.sh. There is no window manager, so a window's X position is where the
# program put it and click positions relative to a window are its client coordinates.
#
# Positions used here follow the windows' layout in twips (15 per pixel): the main window's client
# area (below the menu bar) is 10365 x 6420 twips, the view's client area starts at 1200, 360 plus
# a 2-pixel border, "変換" is at 120, 3000.

readonly MAIN_TITLE='画像トリミング変換'
readonly RESULT_TITLE='変換データ'
readonly DATA_DIALOG_TITLE='データを開く'
readonly MAIN_CLIENT_HEIGHT=428 # 6420 twips
readonly ZOOM=4

fail() {
    echo "FAIL: $*" >&2
    # What the program said, if it said anything, tells why.
    if [[ -n "${DRIVER_TMP:-}" && -s "$DRIVER_TMP/trimconv.log" ]]; then
        echo "trimconv's output:" >&2
        cat "$DRIVER_TMP/trimconv.log" >&2
    fi
    if [[ -n "${DRIVER_TMP:-}" && -s "$DRIVER_TMP/xvfb.log" ]]; then
        echo "Xvfb's output:" >&2
        cat "$DRIVER_TMP/xvfb.log" >&2
    fi
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "gave up after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

DRIVER_TMP=""
XVFB_PID=""
TRIMCONV_PID=""

stop_everything() {
    if [[ -n "$TRIMCONV_PID" ]] && kill -0 "$TRIMCONV_PID" 2>/dev/null; then
        kill "$TRIMCONV_PID" 2>/dev/null || true
        wait "$TRIMCONV_PID" 2>/dev/null || true
    fi
    if [[ -n "$XVFB_PID" ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    [[ -n "$DRIVER_TMP" ]] && rm -rf "$DRIVER_TMP"
}

# Starts Xvfb on a free display and points DISPLAY at it.
start_xvfb() {
    need_tools Xvfb xdpyinfo
    DRIVER_TMP=$(mktemp -d)
    trap stop_everything EXIT
    # -noreset: an X server resets when its last client leaves, and a program that connects during
    # the reset (right after the probe below, or after a run that was killed) is refused.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$DRIVER_TMP/display" \
        2>"$DRIVER_TMP/xvfb.log" &
    XVFB_PID=$!
    # shellcheck disable=SC2317 # called through wait_for
    display_known() { [[ -s "$DRIVER_TMP/display" ]]; }
    wait_for 20 "Xvfb to start" display_known
    DISPLAY=":$(head -n1 "$DRIVER_TMP/display")"
    export DISPLAY
    # Ready once a client really connects.
    # shellcheck disable=SC2317 # called through wait_for
    display_answers() { xdpyinfo >/dev/null 2>&1; }
    wait_for 20 "Xvfb on $DISPLAY to answer" display_answers
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$DRIVER_TMP/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # The program remembers settings between runs: start from the defaults, never the user's.
    export XDG_CONFIG_HOME="$DRIVER_TMP/config"
}

# A 12 x 10 24-bit BMP whose pixels are the grey levels of LEVELS (one string of digits 0-3 per
# row, top row first): 0 black, 1 grey 100, 2 grey 200, 3 white.
write_bmp() {
    local path=$1
    shift
    local -a rows=("$@")
    local width=${#rows[0]} height=${#rows[@]}
    local greys=(00 64 c8 ff)
    le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
    local row_bytes=$(((width * 3 + 3) / 4 * 4))
    local data=$((row_bytes * height))
    local out
    out="\\x42\\x4d$(le32 $((54 + data)))$(le32 0)$(le32 54)"
    out+="$(le32 40)$(le32 "$width")$(le32 "$height")\\x01\\x00\\x18\\x00$(le32 0)$(le32 "$data")"
    out+="$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
    local y x g pad
    for ((y = height - 1; y >= 0; y--)); do
        for ((x = 0; x < width; x++)); do
            g=${greys[${rows[y]:x:1}]}
            out+="\\x$g\\x$g\\x$g"
        done
        for ((pad = width * 3; pad < row_bytes; pad++)); do out+='\x00'; done
    done
    printf '%b' "$out" >"$path"
}

# The id of the visible window whose title is exactly TITLE, if there is one.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

has_visible_window() {
    [[ -n "$(visible_window "$1")" ]]
}

# Starts trimconv, waits for its file dialog, types PATH into it and waits for the main window.
start_and_open() {
    local program=$1 image=$2
    "$program" >"$DRIVER_TMP/trimconv.log" 2>&1 &
    TRIMCONV_PID=$!
    # shellcheck disable=SC2317 # called through wait_for
    dialog_shown() {
        kill -0 "$TRIMCONV_PID" 2>/dev/null || fail "trimconv ended before its file dialog showed"
        xdotool search --onlyvisible --pid "$TRIMCONV_PID" >/dev/null 2>&1
    }
    wait_for 30 "the file dialog" dialog_shown
    local dialog
    dialog=$(xdotool search --onlyvisible --pid "$TRIMCONV_PID" | head -n1)
    xdotool windowfocus "$dialog"
    # The file name field has the focus when the dialog opens.
    xdotool type --delay 15 "$image"
    xdotool key Return
    # A completion list may have taken that Return; a second one then accepts the dialog.
    local deadline=$((SECONDS + 3))
    until has_visible_window "$MAIN_TITLE"; do
        if ((SECONDS >= deadline)); then
            xdotool key Return
            break
        fi
        sleep 0.1
    done
    find_main_window
}

# Waits for the main window, then measures the menu bar above its client area.
find_main_window() {
    # shellcheck disable=SC2317 # called through wait_for
    main_window_shown() {
        kill -0 "$TRIMCONV_PID" 2>/dev/null || fail "trimconv ended before its main window showed"
        has_visible_window "$MAIN_TITLE"
    }
    wait_for 30 "the main window" main_window_shown
    MAIN_WINDOW=$(visible_window "$MAIN_TITLE")
    local HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW" | grep '^HEIGHT=')"
    MENU_HEIGHT=$((HEIGHT - MAIN_CLIENT_HEIGHT))
    ((MENU_HEIGHT >= 0 && MENU_HEIGHT < 80)) || fail "main window is $HEIGHT pixels high, not a menu bar over $MAIN_CLIENT_HEIGHT"
}

# Moves the pointer to client point X, Y of the main window (below the menu bar).
point_main() {
    xdotool mousemove --window "$MAIN_WINDOW" "$1" $(($2 + MENU_HEIGHT))
    sleep 0.05
}

click_main() {
    point_main "$1" "$2"
    xdotool click 1
    sleep 0.1
}

# View point of a cell: offset 2 inside it, so a pixel of error either way stays in the cell.
view_x() { echo $((80 + 2 + $1 * ZOOM + 2)); }
view_y() { echo $((24 + 2 + $1 * ZOOM + 2)); }

# Drags a box with the left button from cell (X0, Y0) to cell (X1, Y1) of the view.
drag_cells() {
    local x0=$1 y0=$2 x1=$3 y1=$4 step
    point_main "$(view_x "$x0")" "$(view_y "$y0")"
    xdotool mousedown 1
    for step in 1 2 3 4; do
        point_main "$(view_x $((x0 + (x1 - x0) * step / 4)))" "$(view_y $((y0 + (y1 - y0) * step / 4)))"
    done
    xdotool mouseup 1
    sleep 0.1
}

click_convert() { click_main 40 224; }          # "変換"
click_tcp() { click_main 40 76; }               # "TCP"
click_cbit() { click_main 40 156; }             # "C-Bit"
click_ruputer() { click_main 40 132; }          # "Ruputer"

set_label_name() {
    click_main 300 9
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
}

# Clicks a button of the result window: 1 "クリップボードに転送", 2 "戻る", 3 "クリア".
click_result_button() {
    local window tops=(0 20 52 92)
    window=$(visible_window "$RESULT_TITLE")
    [[ -n "$window" ]] || fail "the result window is not shown"
    xdotool mousemove --window "$window" 36 "${tops[$1]}"
    sleep 0.05
    xdotool click 1
    sleep 0.1
}

# Starts trimconv with IMAGE named on its command line and waits for the main window, which must
# come without a file dialog.
start_with_file() {
    local program=$1 image=$2
    "$program" "$image" >"$DRIVER_TMP/trimconv.log" 2>&1 &
    TRIMCONV_PID=$!
    find_main_window
    local shown
    shown=$(xdotool search --onlyvisible --pid "$TRIMCONV_PID" | wc -l)
    ((shown == 1)) || fail "$shown windows shown at start; a file on the command line needs no dialog"
}

# Turns the mouse wheel NOTCHES times over cell (X, Y) of the view: positive towards the user
# (down), negative away (up). With "shift" as a fifth argument Shift is held.
wheel_cells() {
    local x=$1 y=$2 notches=$3 shift_held=${4:-} button=5 i
    ((notches < 0)) && button=4 && notches=$((-notches))
    point_main "$(view_x "$x")" "$(view_y "$y")"
    [[ "$shift_held" == shift ]] && xdotool keydown shift
    for ((i = 0; i < notches; i++)); do
        xdotool click "$button"
        sleep 0.05
    done
    [[ "$shift_held" == shift ]] && xdotool keyup shift
    sleep 0.1
}

# Copies the result window's text until the clipboard holds exactly the bytes of file EXPECTED
# (the last conversion raises the result window when it ends), or fails showing both.
expect_clipboard() {
    local expected=$1 actual="$DRIVER_TMP/clipboard"
    local deadline=$((SECONDS + 20))
    until
        click_result_button 1
        xclip -o -selection clipboard >"$actual" 2>/dev/null && cmp -s "$expected" "$actual"
    do
        ((SECONDS < deadline)) || break
        sleep 0.2
    done
    if ! cmp -s "$expected" "$actual"; then
        echo "clipboard differs from the expected text (od -c, expected then actual):" >&2
        od -c "$expected" >&2
        od -c "$actual" >&2
        fail "clipboard text"
    fi
}

# Closes the main window as a window manager would (with CLOSE_WINDOW, the e2e_close_window tool)
# and checks that the program then ends, result window and all, with status 0.
close_and_expect_exit() {
    local close_window=$1
    "$close_window" "$MAIN_WINDOW"
    # shellcheck disable=SC2317 # called through wait_for
    exited() { ! kill -0 "$TRIMCONV_PID" 2>/dev/null; }
    wait_for 15 "trimconv to exit after its main window closed" exited
    local status=0
    wait "$TRIMCONV_PID" || status=$?
    TRIMCONV_PID=""
    if ((status != 0)); then
        cat "$DRIVER_TMP/trimconv.log" >&2
        fail "trimconv exited with status $status"
    fi
}

# "データ" -> "データを開く…" by its shortcut (Ctrl+Shift+O), answered with PATH in its file dialog.
open_data() {
    local path=$1
    xdotool windowfocus "$MAIN_WINDOW"
    xdotool key ctrl+shift+o
    wait_for 20 "the data dialog" has_visible_window "$DATA_DIALOG_TITLE"
    xdotool windowfocus "$(visible_window "$DATA_DIALOG_TITLE")"
    # The file name field has the focus when the dialog opens.
    xdotool type --delay 15 "$path"
    xdotool key Return
    # shellcheck disable=SC2317 # called through wait_for
    dialog_closed() { ! has_visible_window "$DATA_DIALOG_TITLE"; }
    # A completion list may have taken that Return; a second one then accepts the dialog.
    local deadline=$((SECONDS + 3))
    until dialog_closed; do
        if ((SECONDS >= deadline)); then
            xdotool key Return
            break
        fi
        sleep 0.1
    done
    wait_for 20 "the data dialog to close" dialog_closed
    sleep 0.2
}
