#!/usr/bin/env bash
# Peak memory and time of trimconv-cli on hostile font files, one process each, as /usr/bin/time -v
# reports them: each must end within 2.5 GB and 30 s with glyphs or one error line. The files are
# made here: a BDF whose glyphs claim 4096 x 4096 bitmaps, a gzip bomb named .pcf.gz, a BDF cut
# inside a glyph, every character of the Basic Multilingual Plane asked of an outline font at its
# largest size, and the same font at 64 pixels (a run near the cell bound).
#
#   bench/cli/hostile_fonts.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
cli=$build/cli/trimconv-cli
[[ -x $cli ]] || {
    echo "$cli not found; build it first: cmake --workflow --preset default" >&2
    exit 1
}
"$root/scripts/install-deps.sh" --bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 4096 glyphs, each declaring a 4096 x 4096 bitmap of one row.
{
    printf 'STARTFONT 2.1\nFONT -x-huge-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n'
    printf 'FONTBOUNDINGBOX 4096 4096 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 4096\n'
    for ((c = 32; c < 32 + 4096; c++)); do
        printf 'STARTCHAR c%d\nENCODING %d\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 4096 4096 0 0\nBITMAP\nFF\nENDCHAR\n' "$c" "$c"
    done
    printf 'ENDFONT\n'
} >"$work/huge_glyphs.bdf"
# 1 GiB of zeros packed into about a megabyte.
head -c 1073741824 /dev/zero | gzip -9 >"$work/bomb.pcf.gz"
head -c 600 "$root/fuzz/seeds/font/unicode.bin" >"$work/cut.bdf" 2>/dev/null ||
    printf 'STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nCHARS 1\nSTARTCHAR a\nENCODING 65\nBBX 4 4 0 0\nBITMAP\nF' >"$work/cut.bdf"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

printf '%-44s %10s %8s %6s  %s\n' case "peak MB" "wall s" exit "first line on standard error"
run() {
    local name=$1
    shift
    local status=0
    /usr/bin/time -v -o "$work/time" timeout 120 "$cli" "$@" --output "$work/out.s" 2>"$work/err" || status=$?
    local peak wall
    peak=$(awk -F: '/Maximum resident/ { printf "%.0f", $2 / 1024 }' "$work/time")
    wall=$(awk '/Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.1f", s }' "$work/time")
    printf '%-44s %10s %8s %6s  %s\n' "$name" "$peak" "$wall" "$status" "$(grep -v '^\s' "$work/err" | grep -v 'Command exited' | head -n 1 | cut -c 1-100)"
}
run "huge glyph bitmaps (BDF)" --font "$work/huge_glyphs.bdf"
run "gzip bomb (.pcf.gz)" --font "$work/bomb.pcf.gz"
run "cut inside a glyph (BDF)" --font "$work/cut.bdf"
run "every BMP character at 1024 px" --font "$dejavu" --size 1024 --chars 0-0xFFFF --missing blank
run "every BMP character at 64 px" --font "$dejavu" --size 64 --chars 0-0xFFFF --missing blank
run "every BMP character at 64 px, TCP" --font "$dejavu" --size 64 --chars 0-0xFFFF --missing blank --mode tcp
