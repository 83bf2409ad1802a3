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

now() { date +%s%N; }
# Best wall time of $runs runs of a shell function, in microseconds; its output is discarded.
best_us() {
    local best=
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(now)
        "$@" >/dev/null
        end=$(now)
        local us=$(((end - start) / 1000))
        if [[ -z $best || $us -lt $best ]]; then best=$us; fi
    done
    echo "$best"
}

# Timings of different outputs would mean nothing.
batch >batch.s
per_call >per_call.s
minimal_calls >minimal.s
if ! cmp -s batch.s per_call.s || ! cmp -s batch.s minimal.s; then
    echo "the three ways of converting the sprites wrote different text" >&2
    exit 1
fi

batch_us=$(best_us batch)
per_call_us=$(best_us per_call)
minimal_us=$(best_us minimal_calls)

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
large_cli_us=$(best_us large_cli)
large_minimal_us=$(best_us large_minimal)

echo "load average:        $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; best of $runs runs, wall time"
echo "sprites:             $sprites different 102 x 64 24-bit BMPs, ${options[*]}, $(wc -c <batch.s) bytes of text"
awk -v b="$batch_us" -v p="$per_call_us" -v m="$minimal_us" -v n="$sprites" 'BEGIN {
    printf "one --jobs call:     %8.1f ms (%.2f ms a sprite)\n", b / 1000, b / 1000 / n
    printf "%d trimconv-cli:     %8.1f ms (%.2f ms a sprite)\n", n, p / 1000, p / 1000 / n
    printf "%d minimal calls:    %8.1f ms (%.2f ms a sprite)\n", n, m / 1000, m / 1000 / n
    printf "batch speed-up:      %8.1f x against separate calls (target at least 10)\n", p / b
    printf "batch / minimal:     %8.2f of the minimal converter'\''s time (target at most 0.5)\n", b / m
}'
echo "large:               ${side} x ${side} 24-bit BMP, ${options[*]}, $(wc -c <large_cli.s) bytes of text"
awk -v c="$large_cli_us" -v m="$large_minimal_us" 'BEGIN {
    printf "trimconv-cli:        %8.1f ms\n", c / 1000
    printf "minimal converter:   %8.1f ms\n", m / 1000
    printf "ratio:               %8.2f x the minimal converter'\''s time\n", c / m
}'
