#!/usr/bin/env bash
# The command line's peak memory against the 2.5 GB budget a whole run must stay within:
#  - seven job lines, each the largest box (16384 x 16384 cells, Ruputer TCP: 403 MB of text each,
#    the largest text a block can have), into --output and into standard output;
#  - the largest box's C-Bit TCP text (Ruputer's header cannot hold its size), decoded into a PNG.
# Prints the peak resident size and wall time of each, and exits non-zero when one is over budget.
# Usage: bench/cli/memory_budget.sh [path/to/trimconv-cli]   (writes about 3 GB to a scratch folder)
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
for i in 1 2 3 4 5 6 7; do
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

measure "7 largest boxes, --output" /dev/null "$cli" --mode tcp --jobs boxes.jobs --output boxes.s
echo "  text: $(stat -c %s boxes.s) bytes"
rm -f boxes.s
measure "7 largest boxes, standard output" boxes.s "$cli" --mode tcp --jobs boxes.jobs
rm -f boxes.s
measure "largest box, C-Bit text" box.s "$cli" --target c-bit --mode tcp --rect 0,0,16384,16384 dot.bmp
echo "  text: $(stat -c %s box.s) bytes"
measure "largest box, decoded" /dev/null "$cli" --decode --output box.png box.s
exit "$over"
