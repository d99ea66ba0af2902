#!/usr/bin/env bash
# Takes docs/screenshot.png: starts build/bin/bytesetasm under Xvfb, types a
# byte-set literal into the upper area as a user would, clicks the button once
# and saves the window. Another build of the program can be given:
#   bash scripts/screenshot.sh [path/to/bytesetasm]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
program=${1:-build/bin/bytesetasm}
if [ $# -eq 0 ]; then
  bash scripts/build.sh bytesetasm >/dev/null
fi
mkdir -p docs

literal='{ 85, 139, 236, 131, 236, 16, 139, 69, 8, 3, 69, 12, 137, 69, 252, 201, 195 }'
# The button's centre in the window: middle band at 209, button at 40,24, 100x35.
button_x=90
button_y=250

xvfb-run -a -s "-screen 0 800x700x24 -dpi 96" bash -euo pipefail -c '
  "$1" &
  pid=$!
  trap "kill $pid" EXIT
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "by Varnok" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool type --delay 10 "$2"
  xdotool mousemove --window "$window" "$3" "$4" click 1
  sleep 0.5
  import -window "$window" docs/screenshot.png
' screenshot "$program" "$literal" "$button_x" "$button_y"
echo "saved docs/screenshot.png"
