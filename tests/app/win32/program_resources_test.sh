#!/usr/bin/env bash
# The Windows programs' resources read back from the built .exe files with
# icoutils (wrestool, icotool): the icon in 16, 32, 48 and 256 px, the
# version information carrying the project's version, the product name, the
# file's description and the copyright, and the window's manifest naming the
# version; bytesetasm-cli --version and bytesetasm --version (run through Wine)
# print the same version.
#   VERSION=x.y.z CLI_RUN=script EXE=path... bash program_resources_test.sh
set -u
version=${VERSION:?} cli_run=${CLI_RUN:?}
failures=0 run=0
fail() {
  failures=$((failures + 1))
  echo "FAIL $*"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The string of KEY in a version resource. Each String there is three 16-bit
# numbers (lengths, type), the key, a NUL, padding and the value with its NUL;
# read as UTF-16 the numbers come out as characters just before the key.
version_string() {
  iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | tr '\0' '\n' |
    awk -v key="$2" 'found && NF { print; exit }
      length($0) >= length(key) && substr($0, length($0) - length(key) + 1) == key { found = 1 }'
}

# A 32-bit little-endian number at a byte offset of a file.
dword_at() {
  od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '
}

IFS=. read -r major minor patch <<<"$version"
for exe in $EXE; do
  name=$(basename "$exe" .exe)
  run=$((run + 1))
  wrestool -x -t14 "$exe" >"$tmp/$name.ico" 2>/dev/null
  sizes=$(icotool -l "$tmp/$name.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | sort -n | tr '\n' ' ')
  [ "$sizes" = "16x16 32x32 48x48 256x256 " ] || fail "$name icon sizes: '$sizes'"

  run=$((run + 1))
  wrestool -x -t16 --raw "$exe" >"$tmp/$name.version" 2>/dev/null
  # VS_FIXEDFILEINFO follows the header and "VS_VERSION_INFO" at byte 40.
  [ "$(dword_at "$tmp/$name.version" 40)" = $((0xFEEF04BD)) ] || fail "$name: no VS_FIXEDFILEINFO"
  [ "$(dword_at "$tmp/$name.version" 48)" = $(((major << 16) | minor)) ] &&
    [ "$(dword_at "$tmp/$name.version" 52)" = $((patch << 16)) ] || fail "$name: binary file version"
  for pair in "ProductName=bytesetasm" "FileVersion=$version" "ProductVersion=$version" \
              "OriginalFilename=$name.exe" "CompanyName=bytesetasm developers" \
              "LegalCopyright=Copyright (c) 2026 bytesetasm developers"; do
    run=$((run + 1))
    got=$(version_string "$tmp/$name.version" "${pair%%=*}")
    [ "$got" = "${pair#*=}" ] || fail "$name ${pair%%=*}: '$got'"
  done
  run=$((run + 1))
  case $(version_string "$tmp/$name.version" FileDescription) in
    bytesetasm*) ;;
    *) fail "$name FileDescription" ;;
  esac
done

# The window's manifest names the same version.
run=$((run + 1))
for exe in $EXE; do
  case $exe in
    */bytesetasm.exe)
      wrestool -x -t24 --raw "$exe" 2>/dev/null |
        grep -q "name=\"bytesetasm\" version=\"$version.0\"" || fail "manifest version" ;;
  esac
done

run=$((run + 1))
got=$("$cli_run" --version | tr -d '\r')
[ "$got" = "bytesetasm-cli $version" ] || fail "--version: '$got'"

# The window program prints --version and --help instead of opening the window.
for exe in $EXE; do
  case $exe in
    */bytesetasm.exe)
      run=$((run + 2))
      got=$(WINEDEBUG=-all timeout 60 wine "$exe" --version | tr -d '\r')
      [ "$got" = "bytesetasm $version" ] || fail "window --version: '$got'"
      WINEDEBUG=-all timeout 60 wine "$exe" -h | grep -q '^Usage: bytesetasm ' || fail "window -h" ;;
  esac
done

echo "$((run - failures)) passed, $failures failed"
[ "$failures" = 0 ]
