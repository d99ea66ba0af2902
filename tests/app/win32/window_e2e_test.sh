#!/usr/bin/env bash
# bytesetasm.exe end to end, as a user drives it, in Wine's virtual desktop on
# an X display (Xvfb): the caption and the client size, a literal pasted from
# the clipboard and converted, Ctrl+A, the context menu's Select All and
# Copy, a bad item raising the error box centred on the desktop, the window
# going on after it, a paste from an empty clipboard, a literal of 100 KB
# pasted and converted, and the process ending when the window is closed.
# Needs xdotool and xclip.
#   PROGRAM=bytesetasm.exe PROBE=client_size_probe.exe bash window_e2e_test.sh
set -u
program=${PROGRAM:?set PROGRAM to bytesetasm.exe}
probe=${PROBE:?set PROBE to client_size_probe.exe}
caption='汇编与字节集互转(易语言专用) by Varnok'
# The box's caption: the program file's name up to its first full stop.
title=$(basename "$program")
title=${title%%.*}
title=${title:0:1}$(printf '%s' "${title:1}" | tr '[:upper:]' '[:lower:]')
desktop_width=1024
desktop_height=768
failures=0
run=0

expect() { # NAME WANT GOT
  run=$((run + 1))
  if [ "$2" != "$3" ]; then
    failures=$((failures + 1))
    printf 'FAIL %s\n  want: %q\n  got:  %q\n' "$1" "$2" "$3"
  fi
}

finish() {
  echo "$((run - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}

# xclip stays behind to serve the selection: it must not hold on to the
# output of a command substitution. It may take the selection a moment after
# it returns, which must not be after the program's next copy.
clipboard_in() {
  printf "$1" | xclip -selection clipboard -i >/dev/null 2>&1
  sleep 0.2
}
# Nothing copied (an empty selection) can leave the clipboard without an
# answer; that reads as empty.
clipboard_out() { timeout 5 xclip -selection clipboard -o 2>/dev/null | tr -d '\r'; }

wine explorer /desktop="e2e$$,${desktop_width}x${desktop_height}" "$program" &
desktop_pid=$!
cleanup() {
  if kill -0 "$desktop_pid" 2>/dev/null; then
    wine taskkill /f /im "$(basename "$program")" >/dev/null 2>&1
    kill "$desktop_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

window=$(timeout 30 xdotool search --sync --name 'by Varnok' | head -1)
if [ -z "$window" ]; then
  expect "window opens" yes no
  finish
  exit
fi
sleep 1
expect caption "$caption" "$(xdotool getwindowname "$window")"
client=$(wine explorer /desktop="e2e$$,${desktop_width}x${desktop_height}" "$probe" "$caption" | tr -d "\r")
expect "client size" 472x535 "${client%%+*}"
IFS=+ read -r _ client_left client_top <<<"$client"

# Clicks and keys at a point of the client area, in 96-dpi layout pixels.
click() {
  xdotool mousemove $((client_left + $1)) $((client_top + $2)) click 1
  sleep 0.3
}
key() {
  xdotool key --delay 50 "$@"
  sleep 0.3
}
upper_area() { click 200 100; }
lower_area() { click 200 400; }
convert() { click 90 250; }
select_all() { key ctrl+Home ctrl+shift+End; }
lower_text() {
  lower_area
  select_all
  clipboard_in ''
  key ctrl+c
  clipboard_out
}

xdotool windowfocus "$window" 2>/dev/null
# At start-up the caret is in front of the upper area's one line break, so a
# pasted literal becomes its first line.
clipboard_in '{ 85, 139, 236, 195 }'
key ctrl+v
convert
expect "pasted and converted" "$(printf 'push  ebp\nmov  ebp, esp\nret  ')" "$(lower_text)"

# Ctrl+A selects the whole upper area: the literal and the start-up line
# break.
upper_area
key ctrl+a
clipboard_in ''
key ctrl+c
expect "ctrl+a selects all" '{ 85, 139, 236, 195 }' "$(clipboard_out)"

# The right button's menu: Select All (its mnemonic A), then Copy (C).
upper_area
key ctrl+Home
xdotool mousemove $((client_left + 200)) $((client_top + 100)) click 3
sleep 0.5
key a
clipboard_in ''
xdotool mousemove $((client_left + 200)) $((client_top + 100)) click 3
sleep 0.5
key c
expect "context menu selects all and copies" '{ 85, 139, 236, 195 }' "$(clipboard_out)"

# A bad item: the error box, centred on the desktop, with the application's
# title; Return dismisses it and the lower area stays empty.
upper_area
select_all
clipboard_in '{ 85 , 1 }\n'
key ctrl+v
convert
box=$(timeout 10 xdotool search --sync --name "^$title\$" | head -1)
expect "error box" yes "$([ -n "$box" ] && echo yes || echo no)"
if [ -n "$box" ]; then
  geometry=$(xwininfo -id "$box")
  left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
  top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
  width=$(sed -n 's/.*Width: *//p' <<<"$geometry")
  height=$(sed -n 's/.*Height: *//p' <<<"$geometry")
  # Centred to the pixel: an odd leftover puts the box half a pixel off.
  off_centre=$(((2 * left + width - desktop_width) / 2))
  expect "box centred across" yes "$([ ${off_centre#-} -le 1 ] && echo yes || echo "no: $left+$width")"
  off_centre=$(((2 * top + height - desktop_height) / 2))
  expect "box centred down" yes "$([ ${off_centre#-} -le 1 ] && echo yes || echo "no: $top+$height")"
  key Return
  sleep 0.5
  expect "box dismissed" "" "$(xdotool search --name "^$title\$" 2>/dev/null | head -1)"
fi
expect "lower area after the bad item" "" "$(lower_text)"

# The window goes on: the next literal converts.
upper_area
select_all
clipboard_in '{ 144, 195 }\n'
key ctrl+v
convert
expect "converted after the box" "$(printf 'nop  \nret  ')" "$(lower_text)"

# Pasting an empty clipboard changes nothing.
upper_area
key ctrl+Home
clipboard_in ''
key ctrl+v
convert
expect "empty clipboard paste" "$(printf 'nop  \nret  ')" "$(lower_text)"

# A literal of 20,000 bytes (100 KB on one line, wrapped into some 250
# rows) pasted and converted: the lower area gets its 20,000 lines, and the
# window answers at once (the test's short pauses).
upper_area
select_all
clipboard_in "{ $(yes 144 | head -20000 | paste -sd, | sed 's/,/, /g') }"
key ctrl+v
convert
expect "long literal converted" 20000 "$(lower_text | grep -c '^nop  $')"

# Closing the window ends the program.
xdotool windowfocus "$window" 2>/dev/null
key alt+F4
ended=no
for _ in $(seq 1 50); do
  if ! kill -0 "$desktop_pid" 2>/dev/null; then
    ended=yes
    break
  fi
  sleep 0.2
done
expect "closing the window ends the program" yes "$ended"
finish
