#!/bin/bash
# The layers include only what lies below them: rtl, disasm, core, asm, form,
# then the windows and the command line. The text area's core (textarea)
# stands alone, below the Win32 window that draws it. The assembler's interface is its
# public headers; asm/internal/ is for the assembler and its tests alone.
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

while IFS= read -r line; do
  echo "layering: outside the assembler: $line" >&2
  failed=1
done < <(grep -rn --include='*.cpp' --include='*.h' '#include "asm/internal/' . |
  grep -vE '^\./(asm|tests/asm|bench|build[^/]*)/')

# Nothing below the windows knows a window toolkit.
while IFS= read -r line; do
  echo "layering: a toolkit below the windows: $line" >&2
  failed=1
done < <(grep -rn --include='*.cpp' --include='*.h' -E '#include <Q' rtl disasm core asm form cli textarea)

# The text area's core builds and is tested without Windows: no Windows
# header, no Windows type.
while IFS= read -r line; do
  echo "layering: Windows in the text area's core: $line" >&2
  failed=1
done < <(grep -rn --include='*.cpp' --include='*.h' -E '#include <(windows|windowsx|imm|commctrl|win[a-z0-9]*)\.h>|\b(HWND|HDC|HFONT|WPARAM|LPARAM|wchar_t)\b' textarea)

exit $failed
