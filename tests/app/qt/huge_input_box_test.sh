#!/usr/bin/env bash
# A million values pasted into either area and its button pressed: the error
# box appears and lies wholly on the screen, with its OK button.
#   APP=build/bin/bytesetasm bash huge_input_box_test.sh
set -euo pipefail
source "$(dirname "$0")/x11_window.sh"
start_window
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Values separated by blanks instead of commas: one invalid item.
{ printf '{ '; head -c 3000000 /dev/zero | sed 's/\x0/85 /g'; printf '}'; } >"$tmp/upper"
# A db line of a million values.
{ printf 'db 256'; head -c 1000000 /dev/zero | sed 's/\x0/, 1/g'; } >"$tmp/lower"

# The visible boxes: they carry the application's title as their caption.
boxes() {
  xdotool search --onlyvisible --name '^bytesetasm$' 2>/dev/null || true
}

# Waits until the box is there, polling, as long as the program runs: a
# loaded machine may take minutes over a million values, so the limit is
# only there to end a hung run.
wait_for_box() {
  local deadline=$((SECONDS + 900)) box
  while ((SECONDS < deadline)) && alive; do
    box=$(boxes | head -1)
    if [ -n "$box" ]; then
      echo "$box"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Waits until the box closed, so that the next search does not find it.
wait_until_closed() { # BOX
  local deadline=$((SECONDS + 900))
  while ((SECONDS < deadline)) && alive; do
    boxes | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}

check_box() { # AREA_X AREA_Y BUTTON_X BUTTON_Y TEXT_FILE NAME
  xclip -selection clipboard -i "$5" 2>/dev/null
  click "$1" "$2"
  xdotool key ctrl+a ctrl+v
  click "$3" "$4"
  local box
  if ! box=$(wait_for_box); then
    alive && echo "FAIL $6: no box" || echo "FAIL $6: the window ended"
    exit 1
  fi
  eval "$(xdotool getwindowgeometry --shell "$box")"
  if ((X < 0 || Y < 0 || X + WIDTH > screen_width || Y + HEIGHT > screen_height)); then
    echo "FAIL $6: box ${WIDTH}x${HEIGHT} at $X,$Y"
    exit 1
  fi
  xdotool windowfocus --sync "$box" key Return
  wait_until_closed "$box" || true
  sleep 0.5
  alive || { echo "FAIL $6: the window ended"; exit 1; }
  if boxes | grep -qx "$box"; then
    echo "FAIL $6: the box stays open"
    exit 1
  fi
  echo "passed $6: box ${WIDTH}x${HEIGHT} at $X,$Y"
}
check_box "${upper[@]}" "${to_assembly[@]}" "$tmp/upper" literal
check_box "${lower[@]}" "${to_byte_set[@]}" "$tmp/lower" "db line"
