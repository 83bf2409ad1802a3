#!/usr/bin/env bash
# Times trimconv-cli end to end on a 4096 x 4096 24-bit BMP against ImageMagick thresholding the
# same file to XBM, in the same run, and reports trimconv-cli's peak memory.
#
#   bench/cli/cli_vs_imagemagick.sh [TRIMCONV_CLI] [RUNS]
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

# ImageMagick may use both cores, so the CPU time of one run is printed as well.
cli_cmd=("$cli" --rect "0,0,$side,$side" --target c-bit --mode tcp "$image")
im_cmd=("$convert" "$image" -threshold 50% xbm:-)

# A wrong or empty result would make any time meaningless.
bytes=$("${cli_cmd[@]}" | wc -c)
if [[ $bytes -lt $((side * side / 8)) ]]; then
    echo "trimconv-cli wrote only $bytes bytes" >&2
    exit 1
fi

cli_ms=$(best_ms "${cli_cmd[@]}")
im_ms=$(best_ms "${im_cmd[@]}")

cli_cpu=$(cpu_s "${cli_cmd[@]}")
im_cpu=$(cpu_s "${im_cmd[@]}")

peak_kib=0
for ((i = 0; i < runs; i++)); do
    kib=$( { /usr/bin/time -f %M "${cli_cmd[@]}" >/dev/null; } 2>&1 | tail -n 1)
    if [[ $kib -gt $peak_kib ]]; then peak_kib=$kib; fi
done
decoded_kib=$((side * side * 4 / 1024))

echo "image:          ${side} x ${side} 24-bit BMP, $(stat -c %s "$image") bytes; trimconv-cli text $bytes bytes"
echo "load average:   $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "trimconv-cli:   ${cli_ms} ms wall (best of $runs), ${cli_cpu} s CPU: ${cli_cmd[*]/#$work\//}"
echo "ImageMagick:    ${im_ms} ms wall (best of $runs), ${im_cpu} s CPU: ${im_cmd[*]/#$work\//}"
awk -v a="$im_ms" -v b="$cli_ms" -v c="$im_cpu" -v d="$cli_cpu" 'BEGIN {
    printf "ratio:          %.1f x faster in wall time (target at least 5); %.1f x in CPU time\n", a / (b > 0 ? b : 1), c / (d > 0 ? d : 0.01)
}'
awk -v p="$peak_kib" -v d="$decoded_kib" \
    'BEGIN { printf "peak memory:    %d KiB = %.2f x the decoded image (%d KiB; target below 3)\n", p, p / d, d }'
