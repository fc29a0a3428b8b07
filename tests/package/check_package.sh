#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what is in it:
# the programs, the desktop entry, the icon, the man pages and the metainfo,
# dependencies read off the binaries, and no simulator.
#
#   tests/package/check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(realpath "$1")
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
fail=0
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for wanted in ./usr/bin/quillmere ./usr/bin/quillmere-cli \
    ./usr/share/applications/quillmere.desktop \
    ./usr/share/icons/hicolor/256x256/apps/quillmere.png \
    ./usr/share/man/man1/quillmere.1 ./usr/share/man/man1/quillmere-cli.1 \
    ./usr/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml; do
  grep -qx -- "$wanted" <<<"$files" || { echo "missing from the package: $wanted"; fail=1; }
done
if grep -q readersim <<<"$files"; then echo "the simulator is in the package"; fail=1; fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == quillmere ]] || { echo "Package: $(field Package)"; fail=1; }
[[ $(field Version) == "$version" ]] || { echo "Version: $(field Version), not $version"; fail=1; }
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6widgets6; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; fail=1; }
done

dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net \
  "$out/root/usr/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml" || fail=1
if ((fail)); then exit 1; fi
echo "package ok: $(basename "$deb"), Depends: $depends"
