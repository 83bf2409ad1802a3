#!/usr/bin/env bash
# The command line's peak memory against the 2.5 GB budget a whole run must stay within:
#  - two job lines, each the largest box (16384 x 16384 cells, Ruputer TCP: 403 MB of text each,
#    the largest text a block can have; two are the most cells one run converts), into --output and
#    into standard output;
#  - the largest box's C-Bit TCP text (Ruputer's header cannot hold its size), decoded into a PNG;
#  - a text just under the decode bound declaring a picture 768,000,000 cells high, which is read
#    whole before its size is refused (the most a refused text costs);
#  - a text just under the decode bound made of tiny blocks, of which only the first is decoded;
#  - a 16384 x 16384 RGBA PNG converted whole with --preview (the picture is held once, its straight
#    pixels, beside the box's bit planes the preview is written from a row at a time);
#  - the same PNG with each option and combination that adds memory (a mask, TCP, the preview, a sheet
#    of 65,536 frames), each against the goal of 1.5 x the decoded picture (1536 MiB);
#  - animated WebP converted in every frame, plain and with every option, against 1.5 x its canvas.
# Prints the peak resident size and wall time of each, and exits non-zero when one is over budget.
# Usage: bench/cli/memory_budget.sh [path/to/trimconv-cli]   (writes about 2 GB to a scratch folder)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$root/build/default/cli/trimconv-cli}
budget_kb=$((2500 * 1000))
if [[ ! -x $cli ]]; then
    echo "trimconv-cli not found at $cli; build it first: cmake --workflow --preset default" >&2
    exit 1
fi
"$root/scripts/install-deps.sh" --bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A 1 x 1 white BMP: every cell of the boxes lies outside it and reads white.
printf 'BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00'\
'\x01\x00\x18\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'\
'\xff\xff\xff\x00' >dot.bmp
for i in 1 2; do
    echo "--name box$i --rect 0,0,16384,16384 dot.bmp"
done >boxes.jobs

over=0
# Runs the command with its standard output in $1; prints the peak and the time.
measure() {
    local what=$1 out=$2
    shift 2
    # The Ruputer header's size wraps for these boxes: the warnings are expected.
    /usr/bin/time -f '%M %e' -o time.txt "$@" >"$out" 2>/dev/null
    local kb seconds
    read -r kb seconds <time.txt
    printf '%-52s %6d MB peak  %6.1f s\n' "$what" $((kb / 1000)) "$seconds"
    if ((kb > budget_kb)); then
        echo "  over the budget of $((budget_kb / 1000)) MB" >&2
        over=1
    fi
}

measure "2 largest boxes, --output" /dev/null "$cli" --mode tcp --jobs boxes.jobs --output boxes.s
echo "  text: $(stat -c %s boxes.s) bytes"
rm -f boxes.s
measure "2 largest boxes, standard output" boxes.s "$cli" --mode tcp --jobs boxes.jobs
rm -f boxes.s
measure "largest box, C-Bit text" box.s "$cli" --target c-bit --mode tcp --rect 0,0,16384,16384 dot.bmp
echo "  text: $(stat -c %s box.s) bytes"
measure "largest box, decoded" /dev/null "$cli" --decode --output box.png box.s
rm -f box.s box.png
awk 'BEGIN {
    n = 96000000
    printf "external\tT\t; Xsize = 1  Ysize = %d\r\nT_w\tequ\t 1\r\nT_h\tequ\t %d\r\nT:", 8 * n, 8 * n
    line = "\r\n\tdb\t001h"
    for (i = 1; i < 16; i++) line = line ",001h"
    for (i = 0; i < n / 16; i++) printf "%s", line
    printf "\r\n\r\n"
}' >tall.s
echo "  tall text: $(stat -c %s tall.s) bytes"
# shellcheck disable=SC2016 # $0 and $? belong to the inner shell
measure "too tall a picture, refused (exit 1 expected)" /dev/null \
    bash -c '"$0" --decode --output tall.png tall.s; [[ $? == 1 && ! -e tall.png ]]' "$cli"
rm -f tall.s
awk 'BEGIN {
    block = "T:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n"
    n = int((512 * 1024 * 1024 - 100) / length(block))
    for (i = 0; i < n; i++) printf "%s", block
}' >tiny.s
echo "  tiny blocks: $(stat -c %s tiny.s) bytes"
measure "tiny blocks, the first decoded" /dev/null "$cli" --decode --output tiny.png tiny.s
rm -f tiny.s tiny.png
python3 - <<'PNG'
import struct, zlib
side = 16384
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open('rgba.png', 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)))
    packer = zlib.compressobj(1)
    row = b'\x00' + bytes(range(256)) * (side * 4 // 256)
    for y in range(0, side, 256):
        out.write(chunk(b'IDAT', packer.compress(row * 256)))
    out.write(chunk(b'IDAT', packer.flush()) + chunk(b'IEND', b''))
PNG
measure "16384 x 16384 RGBA PNG whole, with --preview" /dev/null "$cli" --preview rgba-preview.png \
    --output rgba.s rgba.png

# The goal for every option and combination: 1.5 x the decoded picture (1024 MiB for this one, so
# 1536 MiB). Each line prints its peak against that figure; a run over it is named, not failed, while
# the 2.5 GB budget above is the bound every run keeps.
goal_kb=$((1536 * 1024 * 1024 / 1000))
against_goal() {
    local what=$1
    shift
    /usr/bin/time -f '%M %e' -o time.txt "$@" >/dev/null 2>/dev/null
    local kb seconds
    read -r kb seconds <time.txt
    printf '%-52s %6d MB peak  %6.1f s  (1.5x goal %d MB)%s\n' "$what" $((kb / 1000)) "$seconds" \
        $((goal_kb / 1000)) "$( ((kb > goal_kb)) && echo '  over 1.5x')"
    if ((kb > budget_kb)); then
        echo "  over the budget of $((budget_kb / 1000)) MB" >&2
        over=1
    fi
}
against_goal "RGBA PNG whole, plain (mmp)" "$cli" --output rgba.s rgba.png
against_goal "RGBA PNG whole, --mask opaque (mmp)" "$cli" --mask opaque --output rgba.s rgba.png
against_goal "RGBA PNG whole, --mask opaque --mode tcp" "$cli" --mask opaque --mode tcp --output rgba.s rgba.png
against_goal "RGBA PNG whole, --preview" "$cli" --preview rgba-preview.png --output rgba.s rgba.png
against_goal "RGBA PNG whole, --mode tcp --preview" "$cli" --mode tcp --preview rgba-preview.png --output rgba.s rgba.png
against_goal "RGBA PNG whole, --mask opaque --mode tcp --preview" "$cli" --mask opaque --mode tcp \
    --preview rgba-preview.png --output rgba.s rgba.png
against_goal "RGBA PNG as 65,536 frames of 64 x 64, mask, preview" "$cli" --frame-size 64,64 --mask opaque \
    --preview rgba-preview.png --output rgba.s rgba.png
rm -f rgba.png rgba.s rgba-preview.png

# Animated WebP, each frame composed on its canvas and converted whole in every frame
# (--image-frame all). Its frames are lossless and of one colour each, so the file is tiny:
#  - small frames on a 13000 x 13000 canvas: the canvas is the picture, held once;
#  - two frames as large as a 12000 x 12000 canvas with alpha, the second blended over the first:
#    libwebp's lossless decoder keeps the frame whole while it decodes, and the frame is blended
#    from a copy of its own, so this, the most an animation can take, holds the picture three times.
python3 - "$root/fuzz" <<'WEBP'
import struct
import sys

sys.path.insert(0, sys.argv[1])
from make_seeds import riff_chunk as chunk, vp8l_solid as solid  # the seed maker's lossless writer

def le24(value):
    return struct.pack('<I', value)[:3]

def animation(path, side, alpha, frames):
    vp8x = bytes([(0x10 if alpha else 0) | 0x02, 0, 0, 0]) + le24(side - 1) + le24(side - 1)
    body = chunk(b'VP8X', vp8x) + chunk(b'ANIM', struct.pack('<IH', 0, 0))
    for x, y, width, height, argb, blend in frames:
        header = le24(x // 2) + le24(y // 2) + le24(width - 1) + le24(height - 1) + le24(100)
        body += chunk(b'ANMF', header + bytes([0 if blend else 2]) + chunk(b'VP8L', solid(width, height, argb)))
    with open(path, 'wb') as out:
        out.write(b'RIFF' + struct.pack('<I', len(body) + 4) + b'WEBP' + body)

animation('canvas.webp', 13000, False, [(0, 0, 4, 4, 0xFF000000, True), (4, 4, 4, 4, 0xFF808080, True),
                                        (8, 8, 4, 4, 0xFFFFFFFF, True)])
animation('blended.webp', 12000, True, [(0, 0, 12000, 12000, 0xFF406080, False),
                                        (0, 0, 12000, 12000, 0x80FFFFFF, True)])
WEBP
for file in canvas:13000 blended:12000; do
    name=${file%:*}
    side=${file#*:}
    goal_kb=$((side * side * 4 * 3 / 2 / 1000))
    against_goal "$name.webp ($side²) every frame, plain" "$cli" --image-frame all --output webp.s "$name.webp"
    against_goal "$name.webp ($side²) every frame, mask, tcp, preview" "$cli" --image-frame all --mask opaque \
        --mode tcp --preview webp-preview.png --output webp.s "$name.webp"
done
exit "$over"
