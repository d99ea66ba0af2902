#!/bin/bash
# The layers include only what lies below them: rtl, disasm, core, asm, form,
# then the windows (app/qt, app/win32) and the command line (cli). The text
# area's core (textarea) stands alone, below the Win32 window that draws it.
# The assembler's interface is its public headers; asm/internal/ is for the
# assembler and its tests alone. Each window knows its own toolkit only, and
# nothing below the windows knows one.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
failed=0

# check DIR ALLOWED...: every project include of DIR's files names an allowed folder.
check() {
  local dir=$1
  shift
  local allowed
  allowed=$(printf '%s|' "$@")
  while IFS= read -r line; do
    echo "layering: $line" >&2
    failed=1
  done < <(grep -rn --include='*.cpp' --include='*.h' -E '^#include "[a-z0-9_]+/' "$dir" |
    grep -vE "#include \"(${allowed%|})/")
}

check rtl rtl
check disasm rtl disasm
check core rtl disasm core
check asm rtl disasm core asm
check form rtl disasm core asm form
check textarea textarea
check cli rtl disasm core asm cli
check app/qt rtl disasm core asm form app/qt
check app/win32 rtl disasm core asm form textarea app/win32

while IFS= read -r line; do
  echo "layering: outside the assembler: $line" >&2
  failed=1
done < <(grep -rn --include='*.cpp' --include='*.h' '#include "asm/internal/' . |
  grep -vE '^\./(asm|tests/asm|bench|build[^/]*)/')

# toolkit MESSAGE PATTERN DIR...: no line of DIR's files matches PATTERN.
toolkit() {
  local message=$1 pattern=$2
  shift 2
  while IFS= read -r line; do
    echo "layering: $message: $line" >&2
    failed=1
  done < <(grep -rn --include='*.cpp' --include='*.h' -E "$pattern" "$@")
}

qt='#include <Q'
# Windows' headers of windows, controls, drawing and input methods.
win32_window='(windowsx|winuser|wingdi|commctrl|commdlg|richedit|uxtheme|imm)'
# Any of Windows' own headers.
windows_header="#include <(windows|winbase|wincon|winnls|winver|shellapi|shlobj|objbase|ole2|dwmapi|$win32_window)\.h>"
# What only a window does with windows.h: handles of windows, device contexts,
# fonts and menus, window classes and procedures, messages and boxes.
win32_window_use='\b(HWND|HDC|HFONT|HMENU|HICON|WNDCLASSW?|WNDCLASSEXW?|WNDPROC|LRESULT|CreateWindowExW?|MessageBoxW?|SendMessageW?|PostMessageW?|DefWindowProcW?|GetDC)\b'

toolkit "Windows in the Qt window" "$windows_header" app/qt
toolkit "Qt in the Win32 window" "$qt" app/win32
toolkit "a window toolkit below the windows" \
  "$qt|#include <$win32_window\.h>|$win32_window_use" rtl disasm core asm form textarea cli
# rtl and cli ask Windows for the UTF-16 conversion, the wide command line and
# the console; the layers between them hold no system code.
toolkit "Windows below the windows" "$windows_header" disasm core asm form

# The text area's core builds and is tested without Windows: no Windows
# header, no Windows type.
while IFS= read -r line; do
  echo "layering: Windows in the text area's core: $line" >&2
  failed=1
done < <(grep -rn --include='*.cpp' --include='*.h' -E '#include <(windows|windowsx|imm|commctrl|win[a-z0-9]*)\.h>|\b(HWND|HDC|HFONT|WPARAM|LPARAM|wchar_t)\b' textarea)

exit $failed
