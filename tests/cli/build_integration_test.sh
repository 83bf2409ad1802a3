#!/usr/bin/env bash
# Runs the README's build examples (docs/examples/sprites) as written, in a temporary copy: the
# CMake project with Ninja and with Makefiles, and the Makefile with make. Each builds, rebuilds
# nothing when nothing changed, and converts again after a sprite changes. The README must show
# the example files exactly.
#
#   build_integration_test.sh TRIMCONV_CLI EXAMPLE_DIR README [CMAKE]
set -euo pipefail

cli=$1
example=$2
readme=$3
cmake=${4:-cmake}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the example's command writes for its folder as it is now.
expected() {
    "$cli" --target c-bit --mode tcp --name-from-file --jobs "$1/sprites.jobs"
}

# A sprite changes: the enemy takes the player's pixels. The pause keeps the new time stamp
# clearly after the output's.
change_sprite() {
    sleep 1
    cp "$1/player.bmp" "$1/enemy.bmp"
}

check_builds() {
    local name=$1 src=$2 output=$3
    shift 3
    "$@" >"$work/$name.log" 2>&1 || fail "$name: the first build failed: $(cat "$work/$name.log")"
    [[ -f $output ]] || fail "$name: no $output"
    cmp -s "$output" <(expected "$src") || fail "$name: the output differs from trimconv-cli's"
    local first
    first=$(cat "$output")
    grep -q '^enemy:' "$output" || fail "$name: no enemy block"

    local stamp
    stamp=$(stat -c %Y.%y "$output")
    "$@" >"$work/$name.log" 2>&1 || fail "$name: the second build failed"
    [[ $(stat -c %Y.%y "$output") == "$stamp" ]] || fail "$name: rebuilt with nothing changed"

    change_sprite "$src"
    "$@" >"$work/$name.log" 2>&1 || fail "$name: the build after the change failed"
    [[ $(cat "$output") != "$first" ]] || fail "$name: the output did not change with the sprite"
    cmp -s "$output" <(expected "$src") || fail "$name: the rebuilt output differs from trimconv-cli's"
    echo "ok: $name"
}

# The README's fenced block of a language, without its fences.
readme_block() {
    sed -n "/^\`\`\`$1\$/,/^\`\`\`\$/p" "$readme" | sed '1d;$d'
}
readme_block make | cmp -s - "$example/Makefile" || fail "the README's Makefile differs from $example/Makefile"
readme_block cmake | cmp -s - "$example/CMakeLists.txt" || fail "the README's CMake example differs from the file"

for generator in Ninja "Unix Makefiles"; do
    name=cmake-${generator// /-}
    src=$work/$name-src
    cp -r "$example" "$src"
    "$cmake" -S "$src" -B "$work/$name-build" -G "$generator" -DTRIMCONV_CLI="$cli" >"$work/$name.configure.log" 2>&1 ||
        fail "$name: configure failed: $(cat "$work/$name.configure.log")"
    check_builds "$name" "$src" "$work/$name-build/sprites.s" "$cmake" --build "$work/$name-build"
done

src=$work/make-src
cp -r "$example" "$src"
check_builds make "$src" "$src/sprites.s" make -C "$src" TRIMCONV_CLI="$cli"
