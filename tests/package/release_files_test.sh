#!/usr/bin/env bash
# Checks the release files scripts/package.sh made in dist/: the Debian
# package's listing, dependencies and lintian's verdict, its programs, manual
# pages and hardening read from a temporary root (dpkg -x), `cmake --install`
# into a temporary prefix, and the Windows zip's listing.
set -u
cd "$(dirname "$0")/../.."
failures=0 run=0
fail() {
  failures=$((failures + 1))
  echo "FAIL $*"
}
expect_equal() {
  run=$((run + 1))
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb=$(ls dist/bytesetasm_"$version"_*.deb)
zip=dist/bytesetasm-$version-windows-x64.zip

# The files the Linux install has, under its prefix.
installed="bin/bytesetasm
bin/bytesetasm-cli
share/applications/bytesetasm.desktop
share/doc/bytesetasm/README.md
share/doc/bytesetasm/changelog.gz
share/doc/bytesetasm/copyright
share/icons/hicolor/16x16/apps/bytesetasm.png
share/icons/hicolor/256x256/apps/bytesetasm.png
share/icons/hicolor/32x32/apps/bytesetasm.png
share/icons/hicolor/48x48/apps/bytesetasm.png
share/man/man1/bytesetasm-cli.1.gz
share/man/man1/bytesetasm.1.gz"

expect_equal "deb files" \
  "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)" "$installed"
expect_equal "deb name and version" "$(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')" \
  "Package: bytesetasm Version: $version "
depends=$(dpkg-deb -f "$deb" Depends)
for package in libcapstone4 libzydis4.0 libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  run=$((run + 1))
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# The window's labels need a Chinese font: any of Debian's that has them.
expect_equal "font" "$(tr ',' '\n' <<<"$depends" | grep fonts- | sed 's/^ *//')" \
  "fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei | fonts-arphic-uming | fonts-droid-fallback"
expect_equal "maintainer" "$(dpkg-deb -f "$deb" Maintainer)" \
  "bytesetasm developers <bytesetasm@users.noreply.invalid>"
# lintian, pedantic and informational tags included: nothing to say.
expect_equal "lintian" "$(lintian --pedantic --info --display-experimental "$deb" 2>&1 |
  grep -v 'running with root privileges')" ""

# The package's programs run from a temporary root; the icon is the drawn one.
dpkg -x "$deb" "$tmp/root"
expect_equal "--version" "$("$tmp/root/usr/bin/bytesetasm-cli" --version)" "bytesetasm-cli $version"
expect_equal "window --version" "$(env -u DISPLAY "$tmp/root/usr/bin/bytesetasm" --version)" \
  "bytesetasm $version"
# The manual pages are the programs' --help: every option is on its page.
for program in bytesetasm bytesetasm-cli; do
  page=$(zcat "$tmp/root/usr/share/man/man1/$program.1.gz")
  for option in $("$tmp/root/usr/bin/$program" --help | grep -oE '^  (-[a-zA-Z], )?--?[a-z]+' |
    grep -oE -- '--?[a-z]+$'); do
    run=$((run + 1))
    grep -qF -- "${option//-/\\-}" <<<"$page" || fail "$program.1 lacks $option"
  done
done
run=$((run + 1))
zcat "$tmp/root/usr/share/man/man1/bytesetasm.1.gz" | grep -q '字节集转汇编' ||
  fail "bytesetasm.1 lacks the buttons' names"
# Built hardened: bound at start with read-only relocations, position-independent.
for program in bytesetasm bytesetasm-cli; do
  run=$((run + 1))
  dynamic=$(readelf -d -h -l "$tmp/root/usr/bin/$program")
  grep -q 'Flags: NOW PIE' <<<"$dynamic" && grep -q GNU_RELRO <<<"$dynamic" ||
    fail "$program is not built hardened"
done
expect_equal "conversion" "$(printf '{ 85, 195 }' | "$tmp/root/usr/bin/bytesetasm-cli")" \
  "$(printf 'push  ebp\nret  ')"
for size in 16 32 48 256; do
  run=$((run + 1))
  cmp -s "$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/bytesetasm.png" \
    "app/icons/bytesetasm-$size.png" || fail "icon $size differs"
done
expect_equal "desktop entry" \
  "$(grep -E '^(Exec|Icon|Type)=' "$tmp/root/usr/share/applications/bytesetasm.desktop" | tr '\n' ' ')" \
  "Type=Application Exec=bytesetasm Icon=bytesetasm "
if command -v desktop-file-validate >/dev/null; then
  run=$((run + 1))
  desktop-file-validate "$tmp/root/usr/share/applications/bytesetasm.desktop" || fail "desktop entry"
fi

# cmake --install puts the same files under any prefix.
cmake --install build --prefix "$tmp/prefix" >/dev/null
expect_equal "cmake --install" "$(cd "$tmp/prefix" && find . -type f | sed 's|^\./||' | sort)" \
  "$installed"
expect_equal "--version installed" "$("$tmp/prefix/bin/bytesetasm-cli" --version)" \
  "bytesetasm-cli $version"

folder=bytesetasm-$version-windows-x64
expect_equal "zip listing" "$(unzip -Z1 "$zip" | sort)" "$folder/
$folder/LICENSE.txt
$folder/README.md
$folder/bytesetasm-cli.exe
$folder/bytesetasm.exe"
run=$((run + 1))
unzip -q "$zip" -d "$tmp/zip"
cmp -s "$tmp/zip/$folder/bytesetasm-cli.exe" build-windows/bin/bytesetasm-cli.exe ||
  fail "zip's bytesetasm-cli.exe is not the built one"

echo "$((run - failures)) passed, $failures failed"
[ "$failures" = 0 ]
