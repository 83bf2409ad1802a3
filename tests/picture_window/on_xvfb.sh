#!/usr/bin/env bash
# Runs a window test on a real X server of a given size, with or without a window manager:
#   on_xvfb.sh WIDTHxHEIGHT openbox|none TEST [ARGS...]
# The test runs with QT_QPA_PLATFORM=xcb; QT_SCALE_FACTOR passes through from the caller.
set -euo pipefail

size=$1
manager=$2
shift 2

for tool in Xvfb xdpyinfo xprop; do
    command -v "$tool" >/dev/null || {
        echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
done
if [[ $manager == openbox ]] && ! command -v openbox >/dev/null; then
    echo "openbox is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

scratch=$(mktemp -d)
xvfb_pid=""
manager_pid=""
finish() {
    [[ -n $manager_pid ]] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT

# wait_until SECONDS WHAT COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_until() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        if ((SECONDS >= deadline)); then
            echo "gave up waiting for $what" >&2
            cat "$scratch"/*.log >&2 || true
            exit 1
        fi
        sleep 0.1
    done
}

# -noreset: a server that resets when its last client leaves refuses the next one for a moment.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_until 20 "Xvfb to start" test -s "$scratch/display"
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY
wait_until 20 "Xvfb on $DISPLAY to answer" xdpyinfo
if [[ $manager == openbox ]]; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    manager_pid=$!
    # Ready once it has named itself on the root window.
    manager_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until 20 "openbox to manage $DISPLAY" manager_named
fi

unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
