#!/usr/bin/env bash
# Runs inside the clean root after the package is installed: the programs, their image plug-ins,
# the Japanese font, the manual pages and the completion, as a user of the package meets them.
# Usage: check_installed.sh VERSION
set -euo pipefail
version=$1

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
# Passes WHAT when the command succeeds.
run_checked() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# Passes WHAT when the test holds, else fails it with MESSAGE.
expect() {
    local what=$1 message=$2
    shift 2
    if "$@"; then pass "$what"; else fail "$what: $message"; fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Little-endian fields for the picture headers below.
byte() { printf '%b' "\\$(printf %03o "$1")"; }
le16() { byte $(($1 & 255)) && byte $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)) && le16 $(($1 >> 16 & 65535)); }
zeros() { head -c "$1" /dev/zero; }
# TIFF directory entries: a SHORT or a LONG value.
short() { le16 "$1" && le16 3 && le32 1 && le16 "$2" && le16 0; }
long() { le16 "$1" && le16 4 && le32 1 && le32 "$2"; }

# 10 x 3 black pixels, 24 bits, rows padded to 32 bytes.
{
    printf BM && le32 150 && le32 0 && le32 54
    le32 40 && le32 10 && le32 3 && le16 1 && le16 24 && le32 0 && le32 96 && le32 2835 && le32 2835
    le32 0 && le32 0 && zeros 96
} >box.bmp
# The same box as an uncompressed 8-bit grey TIFF, which only Qt's extra image plug-ins read:
# eight directory entries, then the 30 pixel bytes at offset 110.
{
    printf 'II*\0' && le32 8 && le16 8
    short 256 10 && short 257 3 && short 258 8 && short 259 1 && short 262 1 && long 273 110 && short 278 3
    long 279 30 && le32 0 && zeros 30
} >box.tif

# The README's first example: a 10 x 3 black box, label Name, Ruputer, MMP.
printf 'Name:\r\n\t.byte\t0x09,0x02\r\n\t.byte\t0x07,0x07,0x07,0x07,0x07,0x07,0x07,0x07\r\n\t.byte\t0x07,0x07\r\n\r\n' >expected.s

got=$(trimconv-cli --version) || true
expect "trimconv-cli --version" "it said '$got'" test "$got" = "trimconv-cli $version"

run_checked "BMP converted as the README shows" \
    bash -c 'trimconv-cli --target ruputer --mode mmp --name Name box.bmp >box.s && cmp box.s expected.s'
run_checked "text decoded to PNG" trimconv-cli --decode --output box.png box.s
run_checked "PNG converted back to the same text" \
    bash -c 'trimconv-cli --name Name box.png >from-png.s && cmp from-png.s expected.s'
run_checked "TIFF converted (image-format plug-ins)" \
    bash -c 'trimconv-cli --name Name box.tif >from-tif.s && cmp from-tif.s expected.s'

run_checked "every library of both programs and the picture module found" \
    bash -c 'ldd /usr/bin/trimconv /usr/bin/trimconv-cli /usr/lib/trimconv/modules/trimconv-cli-pictures.so \
        >libraries.txt && ! grep "not found" libraries.txt'
run_checked "trimconv --help on the offscreen platform" \
    bash -c 'QT_QPA_PLATFORM=offscreen trimconv --help | grep -q "^Usage: trimconv \[options\] \[FILE\]"'
# The window program opens the BMP and keeps running until the timeout ends it (status 124).
status=0
QT_QPA_PLATFORM=offscreen timeout 5 trimconv box.bmp >window.log 2>&1 || status=$?
expect "trimconv opens a BMP offscreen and keeps running" \
    "it ended with status $status: $(tr '\n' ' ' <window.log)" test "$status" -eq 124
fonts=$(fc-list :lang=ja family)
expect "a Japanese font" "fc-list found none" test -n "$fonts"
run_checked "Qt's Japanese dialog texts" test -f /usr/share/qt6/translations/qtbase_ja.qm
run_checked "menu entry and icon" \
    test -f /usr/share/applications/trimconv.desktop -a -f /usr/share/icons/hicolor/scalable/apps/trimconv.svg

for page in trimconv trimconv-cli; do
    run_checked "man $page" bash -c "MANWIDTH=100 man $page 2>&1 | grep -q -- '--version'"
done

# Tab after "trimconv-cli --tar" and after "--mode ", as bash-completion loads the file on demand.
completion=$(bash -c '
    source /usr/share/bash-completion/bash_completion
    _completion_loader trimconv-cli
    complete_words() {
        COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        $(complete -p trimconv-cli | sed "s/.*-F \([^ ]*\) .*/\1/") trimconv-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        echo "${COMPREPLY[*]}"
    }
    complete_words trimconv-cli --tar
    complete_words trimconv-cli --mode ""
' 2>&1) || true
expect "bash completion" "it gave: $completion" test "$completion" = $'--target\nmmp tcp'

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed in the clean root" >&2
    exit 1
fi
echo "every check passed in the clean root"
