#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: starts the Windows build's
# build-windows/bin/bytesetasm.exe in Wine's virtual desktop under Xvfb,
# pastes a long byte-set literal (the first 1,024 bytes of the .text of
# Debian's i386 libc, package libc6-i386: some 4,500 characters on one line,
# wrapped at the area's edge) into the upper area, clicks the first button
# once, then selects an item of the literal with a double click, and saves
# the window. Run scripts/windows.sh first (it builds the program and makes
# the Wine prefix with its CJK font links).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
program=$build/bin/bytesetasm.exe
[ -x "$program" ] && [ -f "$build/wine.ready" ] || { echo "run scripts/windows.sh first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p docs

source scripts/i386_libc.sh screenshot-windows
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objcopy -O binary --only-section=.text "$libc" "$work/text.bin"
literal=$(head -c 1024 "$work/text.bin" | od -An -v -tu1 | tr -s ' \n' '\n\n' | sed '/^$/d' |
  paste -sd, | sed 's/,/, /g; s/^/{ /; s/$/ }/')

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -euo pipefail -c '
  wineserver -p
  trap "wineserver -k" EXIT
  wine explorer /desktop=screenshot,800x640 "$1" &
  window=$(timeout 30 xdotool search --sync --name "by Varnok" | head -1)
  sleep 1
  xdotool windowfocus "$window" 2>/dev/null || true
  printf "%s" "$2" | xclip -selection clipboard -i >/dev/null 2>&1
  sleep 0.2
  xdotool key --delay 50 ctrl+v
  # The first button'"'"'s centre: middle band at 209, button at 40,24, 100x35,
  # from the top-left corner of the client area.
  client=$(wine explorer /desktop=screenshot,800x640 "$3" "$4" | tr -d "\r")
  IFS=+ read -r _ left top <<<"$client"
  xdotool mousemove $((left + 90)) $((top + 250)) click 1
  sleep 1
  # An item in the upper area'"'"'s third row, selected.
  xdotool mousemove $((left + 120)) $((top + 46)) click --repeat 2 --delay 80 1
  sleep 1
  import -window "$window" docs/screenshot-windows.png
' screenshot "$program" "$literal" "$build/bin/client_size_probe.exe" \
  "汇编与字节集互转(易语言专用) by Varnok"
echo "saved docs/screenshot-windows.png"
