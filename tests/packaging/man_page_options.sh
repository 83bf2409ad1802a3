#!/usr/bin/env bash
# A manual page against its program: every option the program's --help lists has an item of its
# own in the page's OPTIONS section, every value listed as <a|b> is named there, and the section
# has no item for an option the program lacks.
# Usage: man_page_options.sh PROGRAM PAGE
set -euo pipefail
program=$1 page=$2
# shellcheck source-path=SCRIPTDIR source=help_options.sh
source "$(dirname "$0")/help_options.sh"

# The OPTIONS section as plain text: \- as -, font changes and quotes gone.
section=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g; s/"//g')
# Option names standing in the item heads, the line after each .TP.
items=$(awk 'heading { print; heading = 0 } /^\.TP/ { heading = 1 }' <<<"$section" |
    grep -oE '(^|[[:space:]])--?[[:alnum:]?][-[:alnum:]]*' | sed 's/^[[:space:]]*//' | sort -u || true)

failures=0
complain() {
    echo "$(basename "$page"): $*" >&2
    failures=$((failures + 1))
}

listed=$(help_options "$program")
[[ -n $listed ]] || complain "$program --help lists no option"
while read -r -a fields; do
    value=""
    for field in "${fields[@]}"; do
        if [[ $field == -* ]]; then
            grep -qxF -- "$field" <<<"$items" || complain "no item for $field, which $program --help lists"
        else
            value=$field
        fi
    done
    if [[ $value == *\|* ]]; then
        for choice in ${value//|/ }; do
            grep -qwF -- "$choice" <<<"$section" || complain "value '$choice' of ${fields[0]} is not named"
        done
    fi
done <<<"$listed"

while read -r item; do
    [[ -z $item ]] && continue
    grep -qE -- "(^| )$item( |$)" <<<"$listed" || complain "item $item names an option $program does not have"
done <<<"$items"

[[ $failures -eq 0 ]] || exit 1
echo "$(basename "$page"): $(wc -l <<<"$items") options, each listed by $program --help"
