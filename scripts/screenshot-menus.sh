#!/usr/bin/env bash
# Takes docs/menus-upper.png and docs/menus-lower.png: starts
# build/bin/bytesetasm under Xvfb, pastes lines copied from x64dbg into the
# lower area, clicks 汇编转字节集, then opens the lower area's right-click menu
# (复制为十六进制, 复制为 置入代码) and, with hex on the clipboard, the upper
# area's (粘贴十六进制), and saves the screen around the window each time.
# Another build of the program can be given:
#   bash scripts/screenshot-menus.sh [path/to/bytesetasm]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
program=${1:-build/bin/bytesetasm}
if [ $# -eq 0 ]; then
  bash scripts/build.sh bytesetasm >/dev/null
fi
mkdir -p docs

xvfb-run -a -s "-screen 0 800x700x24 -dpi 96" bash -euo pipefail -c '
  "$1" &
  pid=$!
  trap "kill $pid" EXIT
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "by Varnok" | head -1)
  xdotool windowmove --sync "$window" 20 20
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # Saves the screen around the window and a menu open below its right.
  shot() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "$((WIDTH + 150))x$((HEIGHT + 60))+$X+$Y" +repage "$1"
  }
  head -c -1 tests/asm/debuggers/x64dbg.txt | xclip -selection clipboard
  # The lower area, at 0,301 in the window below its label.
  xdotool mousemove --window "$window" 200 400 click 1
  xdotool key ctrl+v
  sleep 0.3
  # 汇编转字节集: the second button, 332,24 in the middle band at 209.
  xdotool mousemove --window "$window" 382 250 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 250 315 click 3
  sleep 0.7
  shot docs/menus-lower.png
  xdotool key Escape
  printf "55 8B EC 83 EC 08" | xclip -selection clipboard
  xdotool mousemove --window "$window" 250 120 click 3
  sleep 0.7
  shot docs/menus-upper.png
  xdotool key Escape
' screenshot "$program"
echo "saved docs/menus-upper.png and docs/menus-lower.png"
