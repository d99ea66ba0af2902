#!/usr/bin/env bash
# Ctrl+V into either area while no program owns the clipboard: the window goes
# on, with the text typed before. Runs the real program on a virtual X display
# of its own, so the clipboard starts without an owner.
#   APP=build/bin/bytesetasm bash empty_clipboard_paste_test.sh
set -euo pipefail
app=${APP:?set APP to the bytesetasm program}

xvfb-run -a -s "-screen 0 1024x768x24" bash -euo pipefail -c '
  app=$1
  # The program is to talk to the virtual display, not draw off screen.
  env -u QT_QPA_PLATFORM "$app" 2>/dev/null &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "by Varnok" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5

  # Points inside the upper and the lower area of the 472x535 window.
  upper=(200 100)
  lower=(200 420)
  type_and_paste() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key ctrl+Home
    xdotool type --delay 10 "$3"
    xdotool key ctrl+v
  }
  # The area'"'"'s whole text, copied by the program itself and read back.
  area_text() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard
  }

  type_and_paste "${upper[@]}" "{ 85 }"
  type_and_paste "${lower[@]}" "nop"
  sleep 0.5
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the window ended on a paste from an empty clipboard"
    exit 1
  fi
  got_upper=$(area_text "${upper[@]}")
  got_lower=$(area_text "${lower[@]}")
  # $(...) drops the start-up line break after the typed literal.
  [ "$got_upper" = "{ 85 }" ] || { echo "FAIL: upper area holds [$got_upper]"; exit 1; }
  [ "$got_lower" = "nop" ] || { echo "FAIL: lower area holds [$got_lower]"; exit 1; }
  echo "passed: both areas kept their text"
' empty_clipboard_paste_test "$app"
