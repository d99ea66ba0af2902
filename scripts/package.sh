#!/usr/bin/env bash
# Makes the release files in dist/:
#   bytesetasm_VERSION_ARCH.deb          the Linux programs, their manual pages
#                                        (help2man), desktop entry, icon and
#                                        changelog (CPack's DEB generator)
#   bytesetasm-VERSION-windows-x64.zip   bytesetasm.exe, bytesetasm-cli.exe,
#                                        README.md and LICENSE.txt
# The Linux programs are built in build/ (as scripts/build.sh does); the
# Windows ones come from build-windows/, which scripts/windows.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$root/dist
mkdir -p "$dist"

command -v help2man >/dev/null ||
  { echo "package: the manual pages need help2man (bash scripts/setup.sh test)" >&2; exit 1; }
bash scripts/build.sh bytesetasm bytesetasm-cli release_documents
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)

echo "== Debian package"
rm -f "$dist"/bytesetasm_*.deb
(cd build && cpack -G DEB -B "$dist/cpack" >/dev/null)
mv "$dist"/cpack/bytesetasm_*.deb "$dist/"
rm -rf "$dist/cpack"

echo "== Windows zip"
windows=$root/build-windows
if [ ! -f "$windows/CMakeCache.txt" ]; then
  echo "package: no Windows build; run scripts/windows.sh first" >&2
  exit 1
fi
cmake --build "$windows" -j2 --target bytesetasm bytesetasm-cli >/dev/null
folder=bytesetasm-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$folder"
cp "$windows/bin/bytesetasm.exe" "$windows/bin/bytesetasm-cli.exe" README.md "$stage/$folder/"
cp LICENSE "$stage/$folder/LICENSE.txt"
rm -f "$dist/$folder.zip"
(cd "$stage" && zip -q -X -r "$dist/$folder.zip" "$folder")

ls -l "$dist"/bytesetasm_*.deb "$dist/$folder.zip"
