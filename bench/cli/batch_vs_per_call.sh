#!/usr/bin/env bash
# Times trimconv-cli as a build script calls it, against the minimal converter in this folder:
#  - 200 different 102 x 64 24-bit BMP sprites: one --jobs call, 200 separate trimconv-cli calls,
#    and 200 calls of the minimal converter, all three checked to write the same text;
#  - one 4096 x 4096 24-bit BMP: trimconv-cli against the minimal converter, same text.
#
#   bench/cli/batch_vs_per_call.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/default (trimconv-cli and bench/cli/minimal_convert built there);
# RUNS (default 3) is how often each measurement runs; the best time counts.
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
minimal_calls() { for n in "${names[@]}"; do "$minimal" "$n.bmp" "$n" c-bit tcp; done; }

# Best wall time and best CPU time (user + system, children included) of $runs runs of a shell
# function, in milliseconds, as "WALL CPU"; its output is discarded. CPU time is the steadier
# figure on a busy machine.
best_ms() {
    local best_wall='' best_cpu='' TIMEFORMAT='%3R %3U %3S'
    for ((i = 0; i < runs; i++)); do
        local wall user sys
        read -r wall user sys < <({ time "$@" >/dev/null; } 2>&1)
        wall=$(awk -v w="$wall" 'BEGIN { printf "%d", w * 1000 }')
        local cpu
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
        if [[ -z $best_wall || $wall -lt $best_wall ]]; then best_wall=$wall; fi
        if [[ -z $best_cpu || $cpu -lt $best_cpu ]]; then best_cpu=$cpu; fi
    done
    echo "$best_wall $best_cpu"
}

# Timings of different outputs would mean nothing.
batch >batch.s
per_call >per_call.s
minimal_calls >minimal.s
if ! cmp -s batch.s per_call.s || ! cmp -s batch.s minimal.s; then
    echo "the three ways of converting the sprites wrote different text" >&2
    exit 1
fi

read -r batch_ms batch_cpu < <(best_ms batch)
read -r per_call_ms per_call_cpu < <(best_ms per_call)
read -r minimal_ms minimal_cpu < <(best_ms minimal_calls)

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
read -r large_cli_ms large_cli_cpu < <(best_ms large_cli)
read -r large_minimal_ms large_minimal_cpu < <(best_ms large_minimal)

echo "load average:        $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; best of $runs runs; wall / CPU time"
echo "sprites:             $sprites different 102 x 64 24-bit BMPs, ${options[*]}, $(wc -c <batch.s) bytes of text"
awk -v bw="$batch_ms" -v bc="$batch_cpu" -v pw="$per_call_ms" -v pc="$per_call_cpu" \
    -v mw="$minimal_ms" -v mc="$minimal_cpu" -v n="$sprites" 'BEGIN {
    printf "one --jobs call:     %8d ms / %8d ms\n", bw, bc
    printf "%d trimconv-cli:     %8d ms / %8d ms (%.1f / %.1f ms a call)\n", n, pw, pc, pw / n, pc / n
    printf "%d minimal calls:    %8d ms / %8d ms (%.1f / %.1f ms a call)\n", n, mw, mc, mw / n, mc / n
    printf "batch speed-up:      %8.1f x / %6.1f x against separate calls (target at least 10)\n", pw / bw, pc / bc
    printf "batch / minimal:     %8.2f   / %6.2f   of the minimal calls'\'' time (target at most 0.5)\n", bw / mw, bc / mc
}'
echo "large:               ${side} x ${side} 24-bit BMP, ${options[*]}, $(wc -c <large_cli.s) bytes of text"
awk -v cw="$large_cli_ms" -v cc="$large_cli_cpu" -v mw="$large_minimal_ms" -v mc="$large_minimal_cpu" 'BEGIN {
    printf "trimconv-cli:        %8d ms / %8d ms\n", cw, cc
    printf "minimal converter:   %8d ms / %8d ms\n", mw, mc
    printf "ratio:               %8.2f x / %6.2f x the minimal converter'\''s time\n", cw / mw, cc / mc
}'
