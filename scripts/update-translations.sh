#!/usr/bin/env bash
# Brings window_language/trimconv_en.ts in step with the window texts in the sources: new texts
# come in unfinished, texts no longer in the code go. Then write the English of each unfinished
# text (in Qt Linguist, or in the file: fill <translation> and drop type="unfinished"), and run
# `ctest --test-dir build/default -R translation` to see what is still missing.
# Usage: scripts/update-translations.sh [TS-FILE]   (another file to write, as the test does)
set -euo pipefail
cd "$(dirname "$0")/.."

ts=${1:-window_language/trimconv_en.ts}
lupdate=${LUPDATE:-}
if [[ -z $lupdate ]]; then
    for candidate in lupdate /usr/lib/qt6/bin/lupdate /usr/lib/qt6/libexec/lupdate; do
        if command -v "$candidate" >/dev/null; then
            lupdate=$candidate
            break
        fi
    done
fi
if [[ -z $lupdate ]]; then
    echo "update-translations: lupdate not found (Debian: apt-get install qt6-l10n-tools)" >&2
    exit 1
fi

# Line numbers stay out of the file, so moving code does not make it differ.
"$lupdate" -silent -no-obsolete -locations none -source-language ja_JP -target-language en_US \
    -extensions cpp,h app font_window picture_window preview_window result_windows window_layout window_language -ts "$ts"

# What still needs English, context and source text, one a line.
awk '/<name>/ { gsub(/.*<name>|<\/name>.*/, ""); context = $0 }
     /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
     /<translation type="unfinished"/ { print context ": " source; missing++ }
     END { if (missing) printf "%d text(s) above need English in %s\n", missing, FILENAME }' "$ts"
