#!/usr/bin/env bash
# Installs the Debian 12 packages bytesetasm needs, by what they are for:
#   setup.sh              everything scripts/test.sh needs (all groups)
#   setup.sh window       building the programs and showing the window
#                         (scripts/run.sh): no test tools, no Wine
#   setup.sh GROUP...     the named groups (window, test, windows)
#   setup.sh --list [GROUP...]  prints the packages, one a line, and
#                         installs nothing
# Idempotent: prints nothing and changes nothing when everything is present.
set -euo pipefail

# Building the window and the command-line tool, and a font with the
# window's Chinese labels.
window=(
  build-essential cmake pkg-config
  libcapstone-dev libzydis-dev
  qt6-base-dev libgl-dev
  fonts-wqy-microhei
)
# The tests, sanitizers, fuzzing, benchmarks and the Linux release files:
# the GUI tests on a virtual display, the real-code tests on Debian's 32-bit
# libraries, the other tools the tests compare with, and the package's
# checks.
test=(
  git qt6-qpa-plugins
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  fonts-noto-cjk
  xvfb xauth imagemagick x11-apps x11-utils xdotool xclip
  libc6-i386 lib32stdc++6 lib32gcc-s1 binutils nasm
  python3-pil icoutils zip unzip dpkg-dev
  desktop-file-utils lintian man-db help2man
)
# The Windows programs: the MinGW-w64 cross build (Capstone and Zydis from
# Debian's sources, Zycore's headers) and their tests under Wine on Xvfb.
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 fonts-wine fonts-wqy-microhei
  xvfb xauth xdotool xclip x11-utils imagemagick
  cmake pkg-config dpkg-dev googletest libzycore-dev icoutils
)

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(window test windows)
packages=()
for group in "${groups[@]}"; do
  case $group in
  window) packages+=("${window[@]}") ;;
  test) packages+=("${test[@]}") ;;
  windows) packages+=("${windows[@]}") ;;
  *) echo "setup: no group '$group' (window, test, windows)" >&2; exit 2 ;;
  esac
done
if [ $list = 1 ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
