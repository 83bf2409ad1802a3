# shellcheck shell=bash
# Sourced by the packaging tests: what a program's --help lists, read the way a user reads it.
# help_options PROGRAM prints one line per option: its names, then its value if the help gives one
# in angle brackets ("--target <ruputer|c-bit>" gives "--target ruputer|c-bit").
# Option lines stand at the indentation of -h; descriptions wrap further in, and a wrapped line may
# start with another option's name.
help_options() {
    local help indent
    help=$(LC_ALL=C QT_QPA_PLATFORM=offscreen "$1" --help)
    indent=$(sed -n 's/^\( *\)-h, --help.*/\1/p' <<<"$help" | head -n 1)
    sed -n "s/^${indent}\(-[^ ].*\)\$/\1/p" <<<"$help" |
        sed 's/  .*//; s/, / /g; s/<\([^>]*\)>/\1/'
}
