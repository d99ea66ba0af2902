#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: starts the Windows build's
# build-windows/bin/bytesetasm.exe in Wine's virtual desktop under Xvfb,
# pastes a byte-set literal into the upper area, clicks the button once and
# saves the window. Run scripts/windows.sh first (it builds the program and
# makes the Wine prefix with its CJK font links).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
program=$build/bin/bytesetasm.exe
[ -x "$program" ] && [ -f "$build/wine.ready" ] || { echo "run scripts/windows.sh first" >&2; exit 1; }
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p docs

literal='{ 85, 139, 236, 131, 236, 16, 139, 69, 8, 3, 69, 12, 137, 69, 252, 201, 195 }'
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -euo pipefail -c '
  wineserver -p
  trap "wineserver -k" EXIT
  wine explorer /desktop=screenshot,800x640 "$1" &
  window=$(timeout 30 xdotool search --sync --name "by Varnok" | head -1)
  sleep 1
  xdotool windowfocus "$window" 2>/dev/null || true
  printf "%s" "$2" | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --delay 50 ctrl+v
  # The first button'"'"'s centre: middle band at 209, button at 40,24, 100x35,
  # from the top-left corner of the client area.
  client=$(wine explorer /desktop=screenshot,800x640 "$3" "$4" | tr -d "\r")
  IFS=+ read -r _ left top <<<"$client"
  xdotool mousemove $((left + 90)) $((top + 250)) click 1
  sleep 1
  import -window "$window" docs/screenshot-windows.png
' screenshot "$program" "$literal" "$build/bin/client_size_probe.exe" \
  "汇编与字节集互转(易语言专用) by Varnok"
echo "saved docs/screenshot-windows.png"
