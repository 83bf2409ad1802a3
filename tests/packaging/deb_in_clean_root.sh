#!/usr/bin/env bash
# Builds the .deb from a build folder, checks it as a distribution would (lintian, desktop-file-
# validate, appstreamcli), then installs it with apt into a clean Debian 12 root that holds nothing
# but the minimal base system, and runs check_installed.sh there.
#
# Usage: tests/packaging/deb_in_clean_root.sh [BUILD_DIR]   (default: build/default; needs root)
#
# The base root is made once a day with mmdebstrap and kept as a tarball, and downloaded packages
# are kept beside it, both under TRIMCONV_PACKAGE_CACHE (default /var/cache/trimconv-package-test).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TRIMCONV_PACKAGE_CACHE:-/var/cache/trimconv-package-test}
suite=bookworm
mirrors=(
    "deb http://deb.debian.org/debian $suite main"
    "deb http://deb.debian.org/debian $suite-updates main"
    "deb http://deb.debian.org/debian-security $suite-security main"
)

# Inside a private mount namespace (see the end): mounts made here vanish with the script.
if [[ ${1:-} == --in-namespace ]]; then
    root=$2 base=$3 deb=$4 version=$5
    # The root lives in memory: nothing to sync while installing, nothing to delete afterwards.
    mount -t tmpfs -o size=4g,mode=755 trimconv-clean-root "$root"
    tar -xf "$base" -C "$root"
    echo "   base unpacked (${SECONDS}s)"
    for fs in proc sys dev; do
        mount --rbind "/$fs" "$root/$fs"
    done
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    cp "$deb" "$root/tmp/"
    cp "$here/check_installed.sh" "$root/tmp/"
    in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
    in_root apt-get update -qq -o Acquire::Retries=3
    echo "   lists updated (${SECONDS}s)"
    # What a user types: apt installs the package with its dependencies and recommendations.
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Acquire::Retries=3 \
        -o APT::Install-Recommends=true "/tmp/$(basename "$deb")" >"$root/tmp/install.log" || {
        cat "$root/tmp/install.log" >&2
        exit 1
    }
    # Packages that are no longer on the mirror leave the cache.
    in_root apt-get autoclean -qq
    echo "   installed: $(grep -c '^Setting up ' "$root/tmp/install.log") packages (${SECONDS}s)"
    in_root bash /tmp/check_installed.sh "$version"
    exit
fi

build=$(cd "${1:-$here/../../build/default}" && pwd)
SECONDS=0
step() { echo "== $* (${SECONDS}s)"; }

step "package"
cmake --build "$build" >/dev/null
rm -f "$build"/trimconv_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/trimconv_*.deb)
deb=${debs[0]}
[[ ${#debs[@]} -eq 1 && -f $deb ]] || {
    echo "cpack did not write one $build/trimconv_*.deb" >&2
    exit 1
}
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb --field "$deb" Package Version Depends Recommends

step "lintian"
lintian_status=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
# Lintian's own note that it runs as root is not about the package.
grep -v 'running with root privileges is not recommended' <<<"$report" || true
[[ $lintian_status -eq 0 ]] || exit 1

step "desktop entry and AppStream data"
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/trimconv.desktop"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml

step "base root"
mkdir -p "$cache/archives/partial"
# One run at a time uses the cache.
exec 9>"$cache/lock"
flock 9
base="$cache/$suite-minbase-$(date -u +%Y%m%d).tar"
if [[ ! -f $base ]]; then
    # mmdebstrap tells a tarball from a folder by the name's ending.
    mmdebstrap --quiet --variant=minbase --aptopt='Acquire::Retries "3"' --skip=cleanup/apt/lists \
        "$suite" "${base%.tar}.part.tar" "${mirrors[@]}"
    mv "${base%.tar}.part.tar" "$base"
    find "$cache" -maxdepth 1 -name "$suite-minbase-*.tar" ! -path "$base" -delete
fi

step "install into a clean root"
root=$(mktemp -d)
trap 'rm -rf "$contents"; rmdir "$root"' EXIT
unshare --mount --propagation private bash "$0" --in-namespace "$root" "$base" "$deb" "$version"
step "done"
