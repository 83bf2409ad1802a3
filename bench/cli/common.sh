# shellcheck shell=bash
# shellcheck disable=SC2154 # root, cli, runs and side come from the sourcing script
# The setting the command-line benchmarks share; sourced after `root`, `cli`, `runs` and `side`
# are set. Leaves `convert` (ImageMagick), `work` (a scratch folder removed on exit) and `image`
# (a side x side 24-bit BMP in it).

if [[ ! -x $cli ]]; then
    echo "trimconv-cli not found at $cli; build it first: cmake --workflow --preset default" >&2
    exit 1
fi
"$root/scripts/install-deps.sh" --bench

# ImageMagick's own program, not whatever else answers to "convert" earlier on the PATH.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/bench.bmp

# A diagonal gradient with noise in every channel, so the threshold and the planes are not trivial.
"$convert" -size "${side}x${side}" gradient:black-white -rotate 45 -gravity center -extent "${side}x${side}" \
    -seed 7 -attenuate 0.6 +noise Uniform -type TrueColor "BMP3:$image"
header=$(od -An -tu2 -j28 -N2 "$image" | tr -d ' ')
if [[ $header != 24 ]]; then
    echo "the test image came out with $header bits per pixel, not 24" >&2
    exit 1
fi

now() { date +%s%N; }

# Best wall time of $runs runs, in milliseconds; the command's output is discarded.
best_ms() {
    local best=
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(now)
        "$@" >/dev/null
        end=$(now)
        local ms=$(((end - start) / 1000000))
        if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
    done
    echo "$best"
}

# User plus system CPU seconds of one run.
cpu_s() { { /usr/bin/time -f '%U %S' "$@" >/dev/null; } 2>&1 | tail -n 1 | awk '{ printf "%.2f", $1 + $2 }'; }
