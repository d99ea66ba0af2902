#!/usr/bin/env bash
# Cross-builds the Windows programs (64-bit, static, importing only Windows'
# own DLLs) into build-windows/bin/ with MinGW-w64 and runs their tests under
# Wine: the GoogleTest suites, the command-line checks against
# bytesetasm-cli.exe, the Win32 window's form test and its end-to-end check
# under Xvfb. Capstone and Zydis are built from Debian's source packages and
# kept in build-windows/deps/, keyed by their Debian versions.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
deps=$build/deps

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    command -v sudo >/dev/null || { echo "windows: run as root or install sudo" >&2; exit 1; }
    sudo "$@"
  fi
}

# The packages are scripts/setup.sh's "windows" group; apt-get source needs a
# deb-src entry for the same archive as the deb one.
install_packages() {
  bash scripts/setup.sh windows
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ && return
  echo "windows: adding a deb-src entry" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      as_root tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  DEBIAN_FRONTEND=noninteractive as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

source_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}

package_version() {
  dpkg-query -W -f='${Version}' "$1"
}

toolchain=$root/cmake/mingw-w64.cmake

# install_library NAME SOURCE PREFIX [CMAKE ARGS...]: a static release build
# of SOURCE installed into PREFIX.
install_library() {
  local name=$1 source=$2 prefix=$3
  shift 3
  cmake -S "$source" -B "$prefix.build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$prefix.log" 2>&1 &&
    cmake --build "$prefix.build" -j2 >>"$prefix.log" 2>&1 &&
    cmake --install "$prefix.build" >>"$prefix.log" 2>&1 ||
    { tail -30 "$prefix.log"; echo "windows: building $name failed" >&2; exit 1; }
  rm -rf "$prefix.build"
}

# Unpacks Debian's source package NAME at VERSION into a fresh folder.
debian_source() {
  local name=$1 version=$2 into=$3
  rm -rf "$into" && mkdir -p "$into"
  (cd "$into" && apt-get source -qq "$name=$version" >/dev/null 2>&1) ||
    { echo "windows: apt-get source $name=$version failed" >&2; exit 1; }
  find "$into" -mindepth 1 -maxdepth 1 -type d | head -1
}

build_capstone() {
  local version prefix source
  version=$(source_version capstone)
  prefix=$deps/capstone-$version
  capstone_prefix=$prefix
  [ -f "$prefix/done" ] && return
  echo "windows: building Capstone $version" >&2
  rm -rf "$prefix"
  source=$(debian_source capstone "$version" "$deps/src-capstone")
  install_library Capstone "$source" "$prefix" -DCAPSTONE_BUILD_SHARED=OFF \
    -DCAPSTONE_BUILD_STATIC=ON -DCAPSTONE_BUILD_TESTS=OFF -DCAPSTONE_BUILD_CSTOOL=OFF
  # Capstone installs its pkg-config file only together with cstool.
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/capstone.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: capstone
Description: Capstone disassembly engine (static, Windows)
Version: ${version%%-*}
Libs: -L\${libdir} -lcapstone
Cflags: -I\${includedir} -I\${includedir}/capstone -DCAPSTONE_STATIC
PC
  rm -rf "$deps/src-capstone"
  touch "$prefix/done"
}

# Zydis needs only Zycore's headers for the encoder and the register and
# mnemonic functions the assembler uses (the formatter, which needs Zycore's
# code, is left out). Debian has no source package of Zycore, so its headers
# come from libzycore-dev, packaged for CMake as an interface library.
build_zydis() {
  local version zycore prefix source
  version=$(source_version zydis)
  zycore=$(package_version libzycore-dev)
  prefix=$deps/zydis-$version+zycore-$zycore
  zydis_prefix=$prefix
  [ -f "$prefix/done" ] && return
  echo "windows: building Zydis $version" >&2
  rm -rf "$prefix"
  mkdir -p "$prefix/include" "$prefix/lib/cmake/zycore"
  cp -r /usr/include/Zycore "$prefix/include/"
  cp /usr/lib/x86_64-linux-gnu/cmake/zycore/zyan-functions.cmake "$prefix/lib/cmake/zycore/"
  cat >"$prefix/lib/cmake/zycore/zycore-config.cmake" <<'CONFIG'
# Zycore's headers only (libzycore-dev), for a static Windows Zydis.
include("${CMAKE_CURRENT_LIST_DIR}/zyan-functions.cmake")
if(NOT TARGET Zycore)
  get_filename_component(_zycore_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(Zycore INTERFACE IMPORTED)
  set_target_properties(Zycore PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_zycore_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS ZYCORE_STATIC_BUILD)
  add_library(Zycore::Zycore ALIAS Zycore)
endif()
CONFIG
  source=$(debian_source zydis "$version" "$deps/src-zydis")
  install_library Zydis "$source" "$prefix" -DBYTESETASM_WINDOWS_PREFIXES="$prefix" \
    -DZYAN_SYSTEM_ZYCORE=ON -DZYDIS_FEATURE_FORMATTER=OFF -DZYDIS_BUILD_SHARED_LIB=OFF \
    -DZYDIS_BUILD_EXAMPLES=OFF -DZYDIS_BUILD_TOOLS=OFF -DZYDIS_BUILD_MAN=OFF \
    -DZYDIS_BUILD_DOXYGEN=OFF
  # Zydis must not need any code of Zycore's.
  if x86_64-w64-mingw32-nm -u "$prefix/lib/libZydis.a" | grep -q ' Zyan'; then
    echo "windows: Zydis needs Zycore code:" >&2
    x86_64-w64-mingw32-nm -u "$prefix/lib/libZydis.a" | grep ' Zyan' >&2
    exit 1
  fi
  rm -rf "$deps/src-zydis"
  touch "$prefix/done"
}

build_googletest() {
  local version prefix
  version=$(package_version googletest)
  prefix=$deps/googletest-$version
  googletest_prefix=$prefix
  [ -f "$prefix/done" ] && return
  echo "windows: building GoogleTest $version" >&2
  rm -rf "$prefix"
  install_library GoogleTest /usr/src/googletest "$prefix"
  touch "$prefix/done"
}

install_packages
mkdir -p "$deps"
build_capstone
build_zydis
build_googletest

echo "== Windows build (MinGW-w64)"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DBYTESETASM_WINDOWS_PREFIXES="$capstone_prefix;$zydis_prefix;$googletest_prefix" \
  -DBYTESETASM_GUI=OFF -DBYTESETASM_BENCH=OFF -DBYTESETASM_WERROR=ON \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s >/dev/null
cmake --build "$build" -j2

echo "== Windows tests under Wine"
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$build/wine.ready" ]; then
  echo "windows: making the Wine prefix" >&2
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  # Tahoma has no Chinese; Windows links a CJK font to it, and so must Wine.
  for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  done
  # The registry is written when the server ends.
  wineserver -w
  touch "$build/wine.ready"
fi

log=$build/windows-tests.log
set +e
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  # One server for all programs: a start then takes 0.3 s instead of 2-3 s.
  wineserver -p
  trap "wineserver -k" EXIT
  # Wine starts its background services with the first program; started by
  # a test, they would keep ctest'"'"'s output pipe open.
  wine cmd /c exit >/dev/null 2>&1
  # A Wine program that does not start (seen once: no output, 0.04 s) is
  # tried once more; a test that fails twice fails the stage.
  ctest --test-dir "$1" --output-on-failure -j2 --repeat until-pass:2
' windows-tests "$build" 2>&1 | tee "$log"
set -e
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
if [ -z "$summary" ]; then
  echo "windows: the tests did not finish" >&2
  echo "0 passed, 1 failed"
  exit 1
fi
total=${summary##* }
failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
echo "$((total - failed)) passed, $failed failed"
[ "$failed" = 0 ]
