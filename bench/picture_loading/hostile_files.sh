#!/usr/bin/env bash
# Peak memory and wall time of trimconv-cli opening each hostile file (small files that declare
# huge pictures or endless decodes, or carry what a picture does not need: compressed text, data
# after the last row, empty data chunks) and each legitimate picture at the size bound, one
# process per file, as /usr/bin/time -v reports them; files of several frames are converted in
# every frame (--image-frame all). The files come from make_image_files.
#
#   bench/picture_loading/hostile_files.sh [BUILD_DIR] [TIME_LIMIT_SECONDS] [NAME_FILTER]
#
# BUILD_DIR defaults to build/default (an optimised build); a run is stopped after
# TIME_LIMIT_SECONDS (default 300) and shown as "stopped"; NAME_FILTER (a grep pattern) picks files.
# Last, the animated WebP at the pixel bound (32 frames of 4096 x 4096) is converted whole in every
# frame with every option that adds work (--mask opaque --mode tcp --preview), against the 30 s a run
# at the bound must finish within; CPU time is printed beside wall time, which other load stretches.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
limit=${2:-300}
filter=${3:-.}
cli=$build/cli/trimconv-cli
maker=$build/tests/picture_loading/make_image_files

for tool in "$cli" "$maker"; do
    if [[ ! -x $tool ]]; then
        echo "$tool not found; build it first: cmake --workflow --preset default" >&2
        exit 1
    fi
done
"$root/scripts/install-deps.sh" --bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work" >"$work/list.tsv"

printf '%-34s %10s %8s %8s %5s  %s\n' FILE "FILE KB" "PEAK MB" "WALL S" EXIT "FIRST LINE OF STDERR"
while IFS=$'\t' read -r name how _; do
    grep -q -- "$filter" <<<"$name" || continue
    file=$work/$name
    frames=()
    if [[ $how == frames ]]; then
        frames=(--image-frame all)
    fi
    status=0
    timeout "$limit" /usr/bin/time -v -o "$work/time.txt" "$cli" --rect 0,0,1,1 "${frames[@]}" "$file" \
        >/dev/null 2>"$work/err.txt" || status=$?
    if [[ $status -eq 124 ]]; then
        printf '%-34s %10d %8s %8s %5s  stopped after %d s\n' "$name" $(($(stat -c %s "$file") / 1024)) - - - "$limit"
        continue
    fi
    peak=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$work/time.txt")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; printf "%.1f", s}' "$work/time.txt")
    printf '%-34s %10d %8s %8s %5d  %s\n' "$name" $(($(stat -c %s "$file") / 1024)) "$peak" "$wall" "$status" \
        "$(head -n 1 "$work/err.txt")"
done <"$work/list.tsv"

bound=webp_32_frames_4096.webp
if grep -q -- "$filter" <<<"$bound" && [[ -e $work/$bound ]]; then
    status=0
    timeout "$limit" /usr/bin/time -f '%M %e %U %S' -o "$work/time.txt" "$cli" --image-frame all --mask opaque \
        --mode tcp --preview "$work/sheet.png" --output "$work/sheet.s" "$work/$bound" 2>"$work/err.txt" || status=$?
    if [[ $status -eq 124 ]]; then
        printf '%s whole, --mask opaque --mode tcp --preview: stopped after %d s\n' "$bound" "$limit"
    else
        read -r kb wall user system <"$work/time.txt"
        printf '%s whole, --mask opaque --mode tcp --preview: exit %d, %d MB peak, %.1f s wall, %.1f s CPU (goal 30 s)\n' \
            "$bound" "$status" $((kb / 1024)) "$wall" "$(awk -v u="$user" -v s="$system" 'BEGIN {print u + s}')"
    fi
fi

# The heaviest conversion of one largest box: dithered to four greys from noise, with its preview.
# Two such boxes are the run's bound.
if grep -q -- "$filter" <<<noise_16384.png; then
    python3 - "$work/noise_16384.png" <<'PY'
import os, struct, sys, zlib
side = 16384
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
packer = zlib.compressobj(1)
with open(sys.argv[1], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0)))
    for _ in range(side // 256):
        data = packer.compress(b''.join(b'\x00' + os.urandom(side) for _ in range(256)))
        if data:
            out.write(chunk(b'IDAT', data))
    out.write(chunk(b'IDAT', packer.flush()) + chunk(b'IEND', b''))
PY
    status=0
    timeout "$limit" /usr/bin/time -f '%M %e %U %S' -o "$work/time.txt" "$cli" --mode tcp --dither floyd-steinberg \
        --tone luma --preview "$work/noise.png" --output "$work/noise.s" "$work/noise_16384.png" 2>"$work/err.txt" ||
        status=$?
    if [[ $status -eq 124 ]]; then
        printf 'noise_16384.png dithered TCP with its preview: stopped after %d s\n' "$limit"
    else
        read -r kb wall user system <"$work/time.txt"
        printf 'noise_16384.png dithered TCP with its preview: exit %d, %d MB peak, %.1f s wall, %.1f s CPU (two make the bound: goal 15 s)\n' \
            "$status" $((kb / 1024)) "$wall" "$(awk -v u="$user" -v s="$system" 'BEGIN {print u + s}')"
    fi
fi
