#!/usr/bin/env bash
# Tab completion of trimconv-cli as bash-completion runs it: every option and every <a|b> value its
# --help lists completes, file names complete where a file goes, and nothing where none does.
# Usage: completion_test.sh TRIMCONV_CLI COMPLETION_FILE
set -euo pipefail
program=$1 completion=$2
# shellcheck source-path=SCRIPTDIR source=help_options.sh
source "$(dirname "$0")/help_options.sh"
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sprites
touch logo.bmp logo.png sprites.jobs

# The words typed so far (the last one under the cursor) and the sorted candidates offered.
offered() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _trimconv_cli "$program" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

failures=0
expect() {
    local name=$1 want=$2 got
    shift 2
    got=$(offered "$@")
    if [[ $got != "$want" ]]; then
        echo "FAIL: $name: after '$*' offered '$got', expected '$want'" >&2
        failures=$((failures + 1))
    fi
}
expect_among() {
    local name=$1 want=$2 got
    shift 2
    got=" $(offered "$@") "
    if [[ $got != *" $want "* ]]; then
        echo "FAIL: $name: after '$*' offered '$got', which lacks '$want'" >&2
        failures=$((failures + 1))
    fi
}

# Every option and value the program lists, so one added later is covered too.
options=0
while read -r -a fields; do
    value=""
    for field in "${fields[@]}"; do
        if [[ $field == -* ]]; then
            expect_among "option completes from its first letters" "$field" "${field:0:${#field}-1}"
            options=$((options + 1))
        else
            value=$field
        fi
    done
    if [[ $value == *\|* ]]; then
        expect "values of ${fields[-2]}" "$(tr '|' '\n' <<<"$value" | sort | paste -sd ' ')" "${fields[-2]}" ""
    fi
done < <(help_options "$program")
[[ $options -gt 0 ]] || {
    echo "FAIL: $program --help lists no option" >&2
    exit 1
}

while IFS='|' read -r name want words; do
    read -r -a typed <<<"$words"
    [[ ${typed[-1]} == "''" ]] && typed[-1]=""
    expect "$name" "$want" "${typed[@]}"
done <<'CASES'
a value is picked by its first letters|c-bit|--target c
a value after = completes|c-bit|--target=c
an unknown value offers nothing||--mode x
the box takes no file name||--rect ''
the label takes no file name||--name ''
the output is any file|logo.bmp logo.png sprites sprites.jobs|--output ''
the job file is any file|logo.bmp logo.png sprites sprites.jobs|--jobs ''
the preview is a PNG|logo.png sprites|--preview ''
an image is any file|logo.bmp logo.png sprites sprites.jobs|''
an image after options is any file|logo.bmp logo.png sprites sprites.jobs|--mode tcp ''
the text to decode is any file|logo.bmp logo.png sprites sprites.jobs|--decode ''
CASES

[[ $failures -eq 0 ]] || exit 1
echo "completion: $options option names and their values, and file names where files go"
