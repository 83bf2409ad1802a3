#!/usr/bin/env bash
# Every frame of an animated GIF in one call: 200 frames of 320 x 240 with --image-frame all, against
# its first frame alone. Frames are decoded one at a time, so the peak should stay within a few
# frames' pixels (one frame is 320 x 240 x 4 bytes = 300 KiB) of the single frame's.
# Prints the peak resident size and the time of each; the text goes to a file (C-Bit, whose header
# holds any size).
# Usage: bench/cli/gif_frames.sh [path/to/trimconv-cli [path/to/make_animation]]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$root/build/default/cli/trimconv-cli}
make_animation=${2:-$root/build/default/bench/cli/make_animation}
for program in "$cli" "$make_animation"; do
    if [[ ! -x $program ]]; then
        echo "$program not found; build it first: cmake --build --preset default" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_animation" walk.gif 200 320 240
"$make_animation" still.gif 1 320 240
echo "walk.gif: $(stat -c %s walk.gif) bytes"

measure() {
    local what=$1
    shift
    rm -f out.s
    /usr/bin/time -f '%M %e %U %S' -o time.txt "$@" --output out.s
    local kb seconds user system
    read -r kb seconds user system <time.txt
    printf '%-40s %7.1f MB peak  %6.2f s wall  %6.2f s processor  %8d bytes of text\n' "$what" \
        "$(bc <<<"scale=1; $kb / 1000")" "$seconds" "$(bc <<<"$user + $system")" "$(stat -c %s out.s)"
}

measure "1 frame (still.gif)" "$cli" --target c-bit --mode tcp --image-frame all still.gif
measure "200 frames (walk.gif, --image-frame all)" "$cli" --target c-bit --mode tcp --image-frame all walk.gif
measure "frame 199 alone" "$cli" --target c-bit --mode tcp --image-frame 199 walk.gif
