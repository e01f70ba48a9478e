#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the release into build/release/: the Debian package of the Linux program, the zip and
# the installer (MSI) of the Windows program, the zip of the browser program's site, the source
# archive of the tagged tree, and SHA256SUMS over them.
#
# The source archive is the tree of the tag v<version> (the version of CMakeLists.txt) when
# that tag exists and HEAD is that tree with nothing uncommitted, and is then named
# lodestack-<version>.tar.gz. Otherwise the packages are not the tagged release, so the
# archive is made of HEAD and named lodestack-<version>-<commit>.tar.gz, and the script says so.
#
# Every file is the same bytes from the same commit, wherever and whenever it is made: each is
# dated at the commit's time (SOURCE_DATE_EPOCH, unless the environment gives one), in UTC, with
# no owner and fixed modes, and the programs hold no path of the folder they were built in.
#
# What the packager says of the package comes from the environment: its maintainer,
# LODESTACK_MAINTAINER ("Name <address>"), else DEBFULLNAME and DEBEMAIL as Debian's own tools
# read them; the Windows installer's publisher, LODESTACK_PUBLISHER; and the project's
# addresses, LODESTACK_HOMEPAGE, LODESTACK_BUGTRACKER and LODESTACK_SCREENSHOTS_URL (a folder
# serving game.png and menu.png), each left out where empty.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

version=$(sed -n 's/^project(Lodestack VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
maintainer=${LODESTACK_MAINTAINER:-}
if [ -z "$maintainer" ] && [ -n "${DEBEMAIL:-}" ]; then
    maintainer=$DEBEMAIL
    [[ $maintainer == *"<"* ]] || maintainer="${DEBFULLNAME:-$(id -un)} <$DEBEMAIL>"
fi
if [ -z "$maintainer" ]; then
    echo "release: the Debian package needs its maintainer: set LODESTACK_MAINTAINER to \"Name <address>\"," \
         "or DEBFULLNAME and DEBEMAIL" >&2
    exit 1
fi
settings=(-DLODESTACK_MAINTAINER="$maintainer" -DLODESTACK_HOMEPAGE="${LODESTACK_HOMEPAGE:-}"
          -DLODESTACK_BUGTRACKER="${LODESTACK_BUGTRACKER:-}"
          -DLODESTACK_SCREENSHOTS_URL="${LODESTACK_SCREENSHOTS_URL:-}")
publisher=${LODESTACK_PUBLISHER:-}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC
umask 022
out=build/release
stage=build/release-files  # the folders that the zips and the installer are made of
jobs=$(nproc)
rm -rf "$out" "$stage"
mkdir -p "$out" "$stage"

echo "== the Debian package"
# Built as Debian builds its packages: its compiler and linker flags with every hardening, and
# no build type of CMake's.
deb_build=build/release-deb
rm -rf "$deb_build"  # the flags reach CMake only when a build folder is made
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$deb_build" -DCMAKE_BUILD_TYPE=None -DLODESTACK_TESTS=OFF \
          -DLODESTACK_INSTALL_BINDIR=games "${settings[@]}" > /dev/null
cmake --build "$deb_build" -j "$jobs"
(cd "$deb_build" && cpack -G DEB > cpack.log) || { cat "$deb_build/cpack.log"; exit 1; }
mv "$deb_build"/lodestack_"$version"_*.deb "$out"/

echo "== the Windows zip and installer"
cmake --preset windows > /dev/null
cmake --build --preset windows -j "$jobs" --target lodestack
program=$stage/lodestack-$version-windows-x64
cmake --install build/windows --prefix "$program" --strip > /dev/null
tools/make_zip.py "$program" "$out/lodestack-$version-windows-x64.zip"
tools/make_msi.py --program-folder "$program" --version "$version" --publisher "$publisher" \
                  --output "$out/lodestack-$version-windows-x64.msi"

echo "== the web zip"
cmake --preset web > /dev/null
cmake --build --preset web -j "$jobs" --target lodestack_site
site=$stage/lodestack-$version-web
cp -R build/web/site "$site"
tools/make_zip.py "$site" "$out/lodestack-$version-web.zip"

echo "== the source archive"
tag=v$version
name=lodestack-$version
uncommitted=$(git status --porcelain --untracked-files=no)
if ! git rev-parse -q --verify "refs/tags/$tag" > /dev/null; then
    reason="there is no tag $tag here"
elif [ "$(git rev-parse "$tag^{tree}")" != "$(git rev-parse "HEAD^{tree}")" ] || [ -n "$uncommitted" ]; then
    reason="the packages are not built from the tree of $tag"
fi
if [ -n "${reason:-}" ]; then
    tag=HEAD
    name=$name-$(git rev-parse --short HEAD)
    echo "release: $reason, so the source archive is of HEAD: $name.tar.gz" >&2
fi
[ -z "$uncommitted" ] ||
    echo "release: uncommitted changes are in the packages but not in the source archive" >&2
git archive --format=tar.gz --prefix="$name/" -o "$out/$name.tar.gz" "$tag"

sums=$(cd "$out" && ls | LC_ALL=C sort | xargs sha256sum --)
echo "$sums" > "$out/SHA256SUMS"
ls -l "$out"
