#!/usr/bin/env bash
# Runs the README's font example (docs/examples/dialogue) as written, in a temporary copy: make
# builds the glyph tables, rebuilds nothing when nothing changed, and converts again after the
# dialogue changes, taking in its new characters. The README must show the Makefile exactly.
#
#   font_example_test.sh TRIMCONV_CLI EXAMPLE_DIR README
set -euo pipefail

cli=$1
example=$2
readme=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

sed -n "/^\`\`\`makefile\$/,/^\`\`\`\$/p" "$readme" | sed '1d;$d' | cmp -s - "$example/Makefile" ||
    fail "the README's Makefile differs from $example/Makefile"
cp -r "$example" "$work/dialogue"
cd "$work/dialogue"

make -s TRIMCONV_CLI="$cli" >make.log 2>&1 || fail "the first build failed: $(cat make.log)"
[[ -f font.s ]] || fail "no font.s"
grep -q '^font_codes:' font.s || fail "font.s has no code table"
grep -q '^font_widths:' font.s || fail "font.s has no width table"
glyphs=$(grep -c '^font_[0-9]*:' font.s)
grep -q 'dialogue.txt' font.d || fail "the dependency file does not name the dialogue"

[[ $(make -s -q TRIMCONV_CLI="$cli" font.s && echo current) == current ]] || fail "a second make would rebuild"

sleep 1
echo '剣' >>dialogue.txt # already there: the same glyphs
echo '竜' >>dialogue.txt # a new character: one glyph more
make -s TRIMCONV_CLI="$cli" >make.log 2>&1 || fail "the rebuild failed: $(cat make.log)"
[[ $(grep -c '^font_[0-9]*:' font.s) -eq $((glyphs + 1)) ]] || fail "the new character did not add one glyph"
echo "ok: $glyphs glyphs, then $((glyphs + 1)) after the dialogue changed"
