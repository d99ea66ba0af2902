#!/usr/bin/env bash
# Ctrl+V into either area while no program owns the clipboard: the window goes
# on, with the text typed before.
#   APP=build/bin/bytesetasm bash empty_clipboard_paste_test.sh
set -euo pipefail
source "$(dirname "$0")/x11_window.sh"
start_window

type_and_paste() {
  click "$1" "$2"
  xdotool key ctrl+Home
  xdotool type --delay 10 "$3"
  xdotool key ctrl+v
}
type_and_paste "${upper[@]}" "{ 85 }"
type_and_paste "${lower[@]}" "nop"
sleep 0.5
alive || { echo "FAIL: the window ended on a paste from an empty clipboard"; exit 1; }
got_upper=$(area_text "${upper[@]}")
got_lower=$(area_text "${lower[@]}")
# $(...) drops the start-up line break after the typed literal.
[ "$got_upper" = "{ 85 }" ] || { echo "FAIL: upper area holds [$got_upper]"; exit 1; }
[ "$got_lower" = "nop" ] || { echo "FAIL: lower area holds [$got_lower]"; exit 1; }
echo "passed: both areas kept their text"
