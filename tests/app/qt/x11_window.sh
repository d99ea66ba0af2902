# Shared by the window's tests on a virtual X display: source it at the top of
# a test script run as
#   APP=build/bin/bytesetasm bash TEST.sh
# The script runs again under xvfb-run on a display of its own (1024x768, so
# the clipboard starts without an owner); then start_window starts the program
# and sets $pid and $window, and the helpers below act as a user would.
app=${APP:?set APP to the bytesetasm program}
if [ -z "${BYTESETASM_XVFB:-}" ]; then
  exec env BYTESETASM_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
screen_width=1024
screen_height=768

# Points inside the upper and the lower area of the 472x535 window, and in its
# two buttons.
upper=(200 100)
lower=(200 420)
to_assembly=(90 250)
to_byte_set=(382 250)

start_window() {
  # The program is to talk to the virtual display, not draw off screen.
  env -u QT_QPA_PLATFORM "$app" 2>/dev/null &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "by Varnok" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The area's whole text, copied by the program itself and read back.
area_text() {
  click "$1" "$2"
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

alive() {
  kill -0 "$pid" 2>/dev/null
}
