#!/usr/bin/env bash
# Times trimconv-cli as a build script calls it, against the minimal converter in this folder:
#  - 200 different 102 x 64 24-bit BMP sprites: one --jobs call, 200 separate trimconv-cli calls,
#    and 200 calls of the minimal converter, all three checked to write the same text;
#  - the same sprites as PNG, one trimconv-cli call each (the minimal converter reads only BMP);
#  - one 4096 x 4096 24-bit BMP: trimconv-cli against the minimal converter, same text, and the
#    peak memory of both against the picture's own bytes (3 a pixel).
# Prints the ratios the command line is held to: a sprite call against a minimal call (CPU), and
# the large picture against the minimal converter (wall, CPU) and its peak memory.
#
#   bench/cli/batch_vs_per_call.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/default (trimconv-cli and bench/cli/minimal_convert built there);
# RUNS (default 3) is how often each measurement runs, the programs taking turns; the best time
# counts.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
runs=${2:-3}
cli=$build/cli/trimconv-cli
minimal=$build/bench/cli/minimal_convert
sprites=200

for program in "$cli" "$minimal"; do
    if [[ ! -x $program ]]; then
        echo "$program not found; build it first: cmake --build --preset default --target trimconv-cli minimal_convert" >&2
        exit 1
    fi
done
"$root/scripts/install-deps.sh" --bench
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One noisy gradient cut into 10 x 20 tiles: 200 sprites that all differ.
"$convert" -size $((102 * 10))x$((64 * 20)) -seed 7 gradient:black-white -attenuate 0.5 +noise Random \
    -crop 102x64 +repage -type TrueColor +adjoin BMP3:sprite_%03d.bmp
mapfile -t names < <(printf 'sprite_%03d\n' $(seq 0 $((sprites - 1))))
if [[ ${#names[@]} -ne $sprites || $(od -An -tu2 -j28 -N2 sprite_000.bmp | tr -d ' ') != 24 ]]; then
    echo "the sprites did not come out as $sprites 24-bit BMPs" >&2
    exit 1
fi
printf '# every sprite, labels from the file names\n' >sprites.jobs
printf '%s.bmp\n' "${names[@]}" >>sprites.jobs

options=(--target c-bit --mode tcp)
batch() { "$cli" "${options[@]}" --name-from-file --jobs sprites.jobs; }
per_call() { for n in "${names[@]}"; do "$cli" "${options[@]}" --name "$n" "$n.bmp"; done; }
per_call_png() { for n in "${names[@]}"; do "$cli" "${options[@]}" --name "$n" "$n.png"; done; }
minimal_calls() { for n in "${names[@]}"; do "$minimal" "$n.bmp" "$n" c-bit tcp; done; }

# Wall time and CPU time (user + system, children included) of one run of a shell function, in
# milliseconds, as "WALL CPU"; its output is discarded. CPU time is the steadier figure on a busy
# machine.
time_once() {
    local TIMEFORMAT='%3R %3U %3S' wall user sys
    read -r wall user sys < <({ time "$@" >/dev/null; } 2>&1)
    awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%d %d\n", w * 1000, (u + s) * 1000 }'
}

# The best wall and CPU time of $runs runs of each function given, one "WALL CPU" line each. The
# functions take turns within every run, so a busy spell on the machine falls on all of them.
best_alternated() {
    local -a wall cpu
    local i f w c
    for ((i = 0; i < runs; i++)); do
        for ((f = 1; f <= $#; f++)); do
            read -r w c < <(time_once "${!f}")
            if [[ -z ${wall[f]:-} || $w -lt ${wall[f]} ]]; then wall[f]=$w; fi
            if [[ -z ${cpu[f]:-} || $c -lt ${cpu[f]} ]]; then cpu[f]=$c; fi
        done
    done
    for ((f = 1; f <= $#; f++)); do echo "${wall[f]} ${cpu[f]}"; done
}

# The same sprites as PNG.
"$convert" "${names[@]/%/.bmp}" -set filename:base '%t' +adjoin 'PNG24:%[filename:base].png'

# Timings of different outputs would mean nothing.
batch >batch.s
per_call >per_call.s
per_call_png >per_call_png.s
minimal_calls >minimal.s
if ! cmp -s batch.s per_call.s || ! cmp -s batch.s minimal.s || ! cmp -s batch.s per_call_png.s; then
    echo "the four ways of converting the sprites wrote different text" >&2
    exit 1
fi

{
    read -r batch_ms batch_cpu
    read -r per_call_ms per_call_cpu
    read -r png_ms png_cpu
    read -r minimal_ms minimal_cpu
} < <(best_alternated batch per_call per_call_png minimal_calls)

side=4096
"$convert" -size ${side}x${side} gradient:black-white -rotate 45 -gravity center -extent ${side}x${side} \
    -seed 7 -attenuate 0.6 +noise Uniform -type TrueColor BMP3:large.bmp
large_cli() { "$cli" "${options[@]}" --name large large.bmp; }
large_minimal() { "$minimal" large.bmp large c-bit tcp; }
large_cli >large_cli.s
large_minimal >large_minimal.s
if ! cmp -s large_cli.s large_minimal.s; then
    echo "trimconv-cli and the minimal converter wrote different text for the large image" >&2
    exit 1
fi
{
    read -r large_cli_ms large_cli_cpu
    read -r large_minimal_ms large_minimal_cpu
} < <(best_alternated large_cli large_minimal)
# Peak resident memory of a program (not a shell function), in KiB.
peak_kib() { { /usr/bin/time -f '%M' "$@" >/dev/null; } 2>&1 | tail -n 1; }
large_cli_kib=$(peak_kib "$cli" "${options[@]}" --name large large.bmp)
large_minimal_kib=$(peak_kib "$minimal" large.bmp large c-bit tcp)

echo "load average:        $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; best of $runs runs; wall / CPU time"
echo "sprites:             $sprites different 102 x 64 24-bit BMPs, ${options[*]}, $(wc -c <batch.s) bytes of text"
awk -v bw="$batch_ms" -v bc="$batch_cpu" -v pw="$per_call_ms" -v pc="$per_call_cpu" \
    -v gw="$png_ms" -v gc="$png_cpu" -v mw="$minimal_ms" -v mc="$minimal_cpu" -v n="$sprites" 'BEGIN {
    printf "one --jobs call:     %8d ms / %8d ms\n", bw, bc
    printf "%d trimconv-cli:     %8d ms / %8d ms (%.1f / %.1f ms a call)\n", n, pw, pc, pw / n, pc / n
    printf "%d of them as PNG:   %8d ms / %8d ms (%.1f / %.1f ms a call)\n", n, gw, gc, gw / n, gc / n
    printf "%d minimal calls:    %8d ms / %8d ms (%.1f / %.1f ms a call)\n", n, mw, mc, mw / n, mc / n
    printf "sprite call ratio:   %8.1f x / %6.1f x the minimal call'\''s time, BMP (target at most 3 CPU)\n", pw / mw, pc / mc
    printf "                     %8.1f x / %6.1f x the minimal call'\''s time, PNG\n", gw / mw, gc / mc
    printf "batch speed-up:      %8.1f x / %6.1f x against separate calls (target at least 10)\n", pw / bw, pc / bc
    printf "batch / minimal:     %8.2f   / %6.2f   of the minimal calls'\'' time (target at most 0.5)\n", bw / mw, bc / mc
}'
echo "large:               ${side} x ${side} 24-bit BMP, ${options[*]}, $(wc -c <large_cli.s) bytes of text"
awk -v cw="$large_cli_ms" -v cc="$large_cli_cpu" -v mw="$large_minimal_ms" -v mc="$large_minimal_cpu" \
    -v ck="$large_cli_kib" -v mk="$large_minimal_kib" -v side="$side" 'BEGIN {
    picture = side * side * 3 / 1048576
    printf "trimconv-cli:        %8d ms / %8d ms, peak %.0f MiB\n", cw, cc, ck / 1024
    printf "minimal converter:   %8d ms / %8d ms, peak %.0f MiB\n", mw, mc, mk / 1024
    printf "large ratio:         %8.2f x / %6.2f x the minimal converter'\''s time (target at most 1.0)\n", cw / mw, cc / mc
    printf "peak memory:         %8.2f x the picture'\''s %.0f MiB (target at most 1.2)\n", ck / 1024 / picture, picture
}'
