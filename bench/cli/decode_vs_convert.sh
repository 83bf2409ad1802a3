#!/usr/bin/env bash
# Times trimconv-cli --decode reading back a 4096 x 4096 TCP C-Bit text (about 22 MB) and writing
# its PNG, against trimconv-cli converting the 4096 x 4096 BMP that text came from, in the same run.
#
#   bench/cli/decode_vs_convert.sh [TRIMCONV_CLI] [RUNS]
#
# TRIMCONV_CLI defaults to build/default/cli/trimconv-cli; RUNS (default 5) is how often each
# command runs; the best time of each counts.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${1:-$root/build/default/cli/trimconv-cli}
runs=${2:-5}
side=4096

# shellcheck source=bench/cli/common.sh
source "$root/bench/cli/common.sh"
text=$work/bench.s

convert_cmd=("$cli" --target c-bit --mode tcp --output "$work/converted.s" "$image")
decode_cmd=("$cli" --decode --output "$work/decoded.png" "$text")

# The text to decode, and the picture the decoder must give back: the preview of the same box.
"$cli" --target c-bit --mode tcp --preview "$work/preview.png" --output "$text" "$image"
"${decode_cmd[@]}"
if ! cmp -s <("$convert" "$work/preview.png" gray:-) <("$convert" "$work/decoded.png" gray:-); then
    echo "the decoded picture differs from the preview of the converted box" >&2
    exit 1
fi

convert_ms=$(best_ms "${convert_cmd[@]}")
decode_ms=$(best_ms "${decode_cmd[@]}")
convert_cpu=$(cpu_s "${convert_cmd[@]}")
decode_cpu=$(cpu_s "${decode_cmd[@]}")

echo "text:           $(stat -c %s "$text") bytes of TCP C-Bit for ${side} x ${side}; PNG $(stat -c %s "$work/decoded.png") bytes"
echo "load average:   $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "convert BMP:    ${convert_ms} ms wall (best of $runs), ${convert_cpu} s CPU"
echo "decode to PNG:  ${decode_ms} ms wall (best of $runs), ${decode_cpu} s CPU"
awk -v d="$decode_ms" -v c="$convert_ms" -v dc="$decode_cpu" -v cc="$convert_cpu" 'BEGIN {
    printf "ratio:          decoding takes %.2f x the conversion in wall time (target at most 1.5); %.2f x in CPU time\n",
        d / (c > 0 ? c : 1), dc / (cc > 0 ? cc : 0.01)
}'
