#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing trimconv need.
# Only what is missing is installed; a machine that has everything is left alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config libglib2.0-dev
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl1-mesa-dev zlib1g-dev libpng-dev libgif-dev libwebp-dev
    qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    # fonts-misaki: the windows' faces are checked where an 8-pixel face could stand in for kanji.
    fonts-noto-cjk fonts-misaki bash-completion
    # openbox: window places are checked with a window manager and without one.
    xvfb xauth xdotool xclip x11-utils libx11-dev openbox
    # GIF frames are checked against ImageMagick's composition, also on a real animation.
    imagemagick libjs-jquery-colorbox
    # Fonts are read with FreeType; their tests read X11 bitmap fonts (some encoded in JIS) and an
    # outline font. The window finds installed fonts' files through fontconfig.
    libfreetype-dev libfontconfig-dev xfonts-base xfonts-shinonome fonts-dejavu-core
)
for extra in "$@"; do
    case "$extra" in
    --fuzz) packages+=(clang libclang-rt-14-dev python3) ;;
    --bench) packages+=(time) ;;
    --lint) packages+=(clang-format shellcheck) ;;
    --package) packages+=(mmdebstrap lintian desktop-file-utils appstream) ;;
    *)
        echo "usage: $0 [--fuzz] [--bench] [--lint] [--package]" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
