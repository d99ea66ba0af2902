#!/usr/bin/env bash
# On a real display, as a user works: a literal pasted and listed, a line
# inserted, 汇编转字节集, another line edited, 汇编转字节集 again. The first
# click rewrites the jump's target in the lower area, so the second takes the
# new literal as the listing's original and the jump still reaches ret.
#   APP=build/bin/bytesetasm bash second_assembly_click_test.sh
set -euo pipefail
source "$(dirname "$0")/x11_window.sh"
start_window

fail() {
  echo "FAIL: $*"
  exit 1
}

# The literal through the clipboard, in front of the start-up line break.
printf '{ 235, 4, 141, 116, 38, 0, 195 }' | xclip -selection clipboard
click "${upper[@]}"
xdotool key ctrl+Home ctrl+v
click "${to_assembly[@]}"
sleep 0.3
[ "$(area_text "${lower[@]}")" = $'jmp  6\nlea  esi, [esi]\nret  ' ] ||
  fail "listing: [$(area_text "${lower[@]}")]"

# A line typed in front of ret (the third line).
click "${lower[@]}"
xdotool key ctrl+Home Down Down
xdotool type --delay 10 "inc  eax"
xdotool key Return
click "${to_byte_set[@]}"
sleep 0.3
[ "$(area_text "${upper[@]}")" = "{ 235, 5, 141, 116, 38, 0, 64, 195 }" ] ||
  fail "first literal: [$(area_text "${upper[@]}")]"
[ "$(area_text "${lower[@]}")" = $'jmp  7\nlea  esi, [esi]\ninc  eax\nret  ' ] ||
  fail "rewritten listing: [$(area_text "${lower[@]}")]"

# The inserted line edited: eax becomes ecx.
click "${lower[@]}"
xdotool key ctrl+Home Down Down End BackSpace BackSpace BackSpace
xdotool type --delay 10 "ecx"
click "${to_byte_set[@]}"
sleep 0.3
[ "$(area_text "${upper[@]}")" = "{ 235, 5, 141, 116, 38, 0, 65, 195 }" ] ||
  fail "second literal: [$(area_text "${upper[@]}")]"
alive || fail "the window ended"
echo "passed: the second click kept the jump on ret"
