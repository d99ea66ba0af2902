#!/usr/bin/env bash
# The windows timed as a user feels them, on a real X display (Xvfb), next to
# bytesetasm-cli on the same input: 64 KiB and 1 MiB from the start of the
# .text of Debian's i386 libc (package libc6-i386), as a byte-set literal on
# one line (4.6 MB for 1 MiB).
#
# Each round starts the window afresh, then, with xdotool:
#   paste         the literal from the clipboard (xclip) into the upper area
#                 with Ctrl+V, until the upper area shows it and the window
#                 answers again;
#   字节集转汇编  a click on the button until the lower area shows the listing
#                 and the window answers again;
#   汇编转字节集  a click on the other button, the upper area (still the
#                 original) given a blank in front first so that the literal
#                 written back shows, until it shows and the window answers.
# Clicks are a button press and release without xdotool's pause after a
# click. bench/window_probe reads the area's pixels every millisecond until they
# change, then waits until the program's main thread sleeps again (its event
# loop waits for input). After the rounds the Qt window's idle load is
# measured with the caret blinking in the upper area.
#
# The Win32 window (build-windows/bin/bytesetasm.exe, from scripts/windows.sh,
# or the program BYTESETASM_WIN32_PROGRAM names) is timed the same way in
# Wine's virtual desktop when it is there, and its idle load measured the
# same way. The
# command-line rows run bytesetasm-cli on the same literal, and
# --assemble on its listing with the literal as --original.
#
# Prints a Markdown table: each action's fastest and slowest of ROUNDS
# (default 3) windows, and the fastest's ratio to the command line's fastest.
# SIZES (default "64 1024") picks the sizes in KiB.
#   bash bench/window_bench.sh [path/to/bytesetasm]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ -z "${BYTESETASM_XVFB:-}" ]; then
  bash scripts/setup.sh
  bash scripts/build.sh bytesetasm bytesetasm-cli window_probe >/dev/null
  exec env BYTESETASM_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash "$0" "$@"
fi
app=$(realpath "${1:-build/bin/bytesetasm}")
cli=$root/build/bin/bytesetasm-cli
probe=$root/build/bin/window_probe
wine_program=$(realpath -m "${BYTESETASM_WIN32_PROGRAM:-$root/build-windows/bin/bytesetasm.exe}")
rounds=${ROUNDS:-3}

source scripts/i386_libc.sh window_bench

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

objcopy -O binary --only-section=.text "$libc" "$work/text.bin"
read -ra sizes <<<"${SIZES:-64 1024}"

for size in "${sizes[@]}"; do
  head -c $((size * 1024)) "$work/text.bin" >"$work/$size.bin"
  od -An -v -tu1 "$work/$size.bin" | tr -s ' \n' '\n\n' | sed '/^$/d' | paste -sd, |
    sed 's/,/, /g; s/^/{ /; s/$/ }/' | tr -d '\n' >"$work/$size.literal"
  "$cli" <"$work/$size.literal" >"$work/$size.listing"
done

declare -A fastest slowest
record() { # KEY SECONDS
  local ms
  ms=$(awk -v s="$2" 'BEGIN { printf "%d", s * 1000 }')
  if [ -z "${fastest[$1]:-}" ] || ((ms < fastest[$1])); then fastest[$1]=$ms; fi
  if [ -z "${slowest[$1]:-}" ] || ((ms > slowest[$1])); then slowest[$1]=$ms; fi
}

# The command line: fastest of 5 runs each.
for size in "${sizes[@]}"; do
  for ((run = 0; run < 5; run++)); do
    start=$EPOCHREALTIME
    "$cli" <"$work/$size.literal" >/dev/null
    end=$EPOCHREALTIME
    record "cli,to_assembly,$size" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
    start=$EPOCHREALTIME
    "$cli" --assemble --original "$work/$size.literal" <"$work/$size.listing" >/dev/null
    end=$EPOCHREALTIME
    record "cli,to_byte_set,$size" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
  done
done

# Window coordinates of the client area (96 dpi layout): the upper area's
# text below its first line (where the caret blinks at the start), the lower
# area's text, the two buttons.
upper_text=(4 33 440 160)
# The Win32 window's caret, after the click into the upper area at start-up,
# blinks at the left edge of that stretch (x 4, y 28 to 41): a blink is no
# sign of the paste, so the Win32 window's stretch starts right of it.
wine_upper_text=(12 33 432 160)
lower_text=(4 305 440 200)
upper_point=(200 100)
to_assembly=(90 250)
to_byte_set=(382 250)

# One round in the Qt window; WINDOW is its X window, actions at its origin.
qt_round() { # SIZE
  local size=$1 seconds
  env -u QT_QPA_PLATFORM "$app" 2>/dev/null &
  app_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name "by Varnok" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xclip -selection clipboard -i "$work/$size.literal" >/dev/null 2>&1
  xdotool mousemove --window "$window" "${upper_point[@]}" click 1
  sleep 0.3
  seconds=$("$probe" "$window" "${upper_text[@]}" --idle "$app_pid" -- xdotool key ctrl+v)
  record "qt,paste,$size" "$seconds"
  seconds=$("$probe" "$window" "${lower_text[@]}" --idle "$app_pid" -- \
    xdotool mousemove --window "$window" "${to_assembly[@]}" mousedown 1 mouseup 1)
  record "qt,to_assembly,$size" "$seconds"
  xdotool mousemove --window "$window" "${upper_point[@]}" click 1
  "$probe" "$window" 0 0 0 0 --idle "$app_pid" -- xdotool key ctrl+Home space >/dev/null
  seconds=$("$probe" "$window" "${upper_text[@]}" --idle "$app_pid" -- \
    xdotool mousemove --window "$window" "${to_byte_set[@]}" mousedown 1 mouseup 1)
  record "qt,to_byte_set,$size" "$seconds"
}

# The window's processor time over 5 idle seconds, in per cent of a core,
# with the caret in the upper area (xdotool's ARGS click into it); the window
# is still open from the last round.
idle_load() { # KEY XDOTOOL-ARGS...
  local key=$1 before after ticks
  shift
  xdotool "$@"
  sleep 1
  before=$(awk '{ print $14 + $15 }' "/proc/$app_pid/stat")
  sleep 5
  after=$(awk '{ print $14 + $15 }' "/proc/$app_pid/stat")
  ticks=$(getconf CLK_TCK)
  idle[$key]=$(awk -v d=$((after - before)) -v t="$ticks" 'BEGIN { printf "%.1f", d * 100 / t / 5 }')
}

declare -A idle
for size in "${sizes[@]}"; do
  for ((round = 0; round < rounds; round++)); do
    qt_round "$size"
    if ((round + 1 < rounds)); then
      kill "$app_pid"
      wait "$app_pid" 2>/dev/null || true
    fi
  done
  idle_load "qt,$size" mousemove --window "$window" "${upper_point[@]}" click 1
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
done

# The Win32 window in Wine's virtual desktop (a desktop of its own on the
# display, at its top-left corner), the client area's origin from
# client_size_probe.exe as in scripts/screenshot-windows.sh.
# A Wine program's main thread sleeps for a moment on each call to the Wine
# server, so it waits for input when it sleeps for 50 ms in a row.
wine_note=
if [ -x "$wine_program" ] && [ -f "$root/build-windows/wine.ready" ] && command -v wine >/dev/null; then
  export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  caption='汇编与字节集互转(易语言专用) by Varnok'
  wineserver -p
  for size in "${sizes[@]}"; do
    for ((round = 0; round < rounds; round++)); do
      wine explorer /desktop=bench,1024x768 "$wine_program" &
      desktop_pid=$!
      timeout 30 xdotool search --sync --name "by Varnok" >/dev/null
      sleep 1
      client=$(wine explorer /desktop=bench,1024x768 "$root/build-windows/bin/client_size_probe.exe" \
        "$caption" | tr -d '\r')
      IFS=+ read -r _ left top <<<"$client"
      app_pid=$(pgrep -nx bytesetasm.exe)
      # A point (and the rest of its arguments) of the client area on the screen.
      at() { place=($((left + $1)) $((top + $2)) "${@:3}"); }
      xclip -selection clipboard -i "$work/$size.literal" >/dev/null 2>&1
      at "${upper_point[@]}"
      xdotool mousemove "${place[@]}" click 1
      sleep 0.3
      at "${wine_upper_text[@]}"
      seconds=$("$probe" root "${place[@]}" --idle "$app_pid" --asleep 50 -- xdotool key ctrl+v)
      record "wine,paste,$size" "$seconds"
      at "${to_assembly[@]}"
      button=("${place[@]}")
      at "${lower_text[@]}"
      seconds=$("$probe" root "${place[@]}" --idle "$app_pid" --asleep 50 -- \
        xdotool mousemove "${button[@]}" mousedown 1 mouseup 1)
      record "wine,to_assembly,$size" "$seconds"
      at "${upper_point[@]}"
      xdotool mousemove "${place[@]}" click 1 key ctrl+Home space
      sleep 2
      at "${to_byte_set[@]}"
      button=("${place[@]}")
      at "${wine_upper_text[@]}"
      seconds=$("$probe" root "${place[@]}" --idle "$app_pid" --asleep 50 -- \
        xdotool mousemove "${button[@]}" mousedown 1 mouseup 1)
      record "wine,to_byte_set,$size" "$seconds"
      if ((round + 1 == rounds)); then
        at "${upper_point[@]}"
        idle_load "wine,$size" mousemove "${place[@]}" click 1
      fi
      wine taskkill /f /im bytesetasm.exe >/dev/null 2>&1 || true
      kill "$desktop_pid" 2>/dev/null || true
      wait "$desktop_pid" 2>/dev/null || true
      app_pid=
    done
  done
  wineserver -k || true
else
  wine_note="The Win32 window was not timed: build-windows/bin/bytesetasm.exe and its Wine prefix are made by scripts/windows.sh."
fi

cell() { # KEY BASEKEY
  awk -v f="${fastest[$1]}" -v s="${slowest[$1]}" -v b="${fastest[$2]}" \
    'BEGIN { printf " %d ms (%d) | %.1f |", f, s, f / b }'
}
label() { # SIZE in KiB
  if (($1 % 1024 == 0)); then echo "$(($1 / 1024)) MiB"; else echo "$1 KiB"; fi
}
header="| action |"
rule="| --- |"
for size in "${sizes[@]}"; do
  header+=" $(label "$size"), fastest (slowest) | ratio to CLI |"
  rule+=" ---: | ---: |"
done
echo "$header"
echo "$rule"
rows=("cli,to_assembly:bytesetasm-cli, literal to listing:cli,to_assembly"
  "cli,to_byte_set:bytesetasm-cli --assemble --original, listing to literal:cli,to_byte_set")
for window in qt wine; do
  [ "$window" = qt ] && name="Qt window" || name="Win32 window (Wine)"
  [ -n "${fastest[$window,paste,${sizes[0]}]:-}" ] || continue
  rows+=("$window,paste:$name, paste:cli,to_assembly"
    "$window,to_assembly:$name, 字节集转汇编:cli,to_assembly"
    "$window,to_byte_set:$name, 汇编转字节集:cli,to_byte_set")
done
for row in "${rows[@]}"; do
  IFS=: read -r key name base <<<"$row"
  line="| $name |"
  for size in "${sizes[@]}"; do
    line+=$(cell "$key,$size" "$base,$size")
  done
  echo "$line"
done
echo
for window in qt wine; do
  [ -n "${idle[$window,${sizes[0]}]:-}" ] || continue
  [ "$window" = qt ] && line="Qt window" || line="Win32 window (Wine)"
  line+=" idle with the caret in the upper area, in per cent of a core:"
  for size in "${sizes[@]}"; do
    line+=" ${idle[$window,$size]} after $(label "$size");"
  done
  echo "${line%;}."
done
[ -z "$wine_note" ] || echo "$wine_note"
