# shellcheck shell=bash
# Sourced by the packaging tests: what a program's --help lists, read the way a user reads it.
# help_options PROGRAM prints one line per option: its names, then its value if the help gives one
# in angle brackets ("--target <ruputer|c-bit>" gives "--target ruputer|c-bit"). An option's line
# starts with two spaces; its text, beside it or on the lines below, is indented further.
help_options() {
    LC_ALL=C QT_QPA_PLATFORM=offscreen "$1" --help |
        sed -n 's/^  \(-[^ ].*\)$/\1/p' |
        sed 's/  .*//; s/, / /g; s/<\([^>]*\)>/\1/'
}
