// The EDIT control's messages the text area answers, with the EDIT
// control's meaning: the text, the selection, undo, the clipboard, the
// rows (EM_ "lines" are the wrapped rows) and the text limit.
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>

namespace bytesetasm::win32 {

std::optional<LRESULT> TextArea::AnswerEditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_GETTEXT:
    return GetText(wParam, reinterpret_cast<wchar_t*>(lParam));
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(Length());
  case WM_SETTEXT:
    SetText(lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    return TRUE;
  case EM_GETSEL:
    return GetSelection(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
  case EM_SETSEL:
    SetSelection(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
    return 0;
  case EM_REPLACESEL:
    ReplaceSelection(lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"", wParam != 0);
    return 0;
  case EM_SCROLLCARET:
    if (FState.editor.ScrollToCaret()) {
      Refresh();
    }
    return TRUE;
  case EM_UNDO:
  case WM_UNDO:
    return Undo();
  case EM_CANUNDO:
    return FState.editor.CanUndo();
  case EM_EMPTYUNDOBUFFER:
    FState.editor.EmptyUndo();
    return 0;
  case EM_POSFROMCHAR:
    return PositionFromChar(wParam);
  case EM_GETFIRSTVISIBLELINE:
    return static_cast<LRESULT>(FState.editor.Top());
  case EM_GETLINECOUNT:
    return static_cast<LRESULT>(FState.editor.Rows().RowCount());
  case EM_LINEINDEX:
    return LineIndex(wParam);
  case EM_LINEFROMCHAR:
    return LineFromChar(wParam);
  case EM_SETLIMITTEXT:
    FState.editor.SetLimit(static_cast<std::size_t>(wParam));
    return 0;
  case EM_GETLIMITTEXT:
    return static_cast<LRESULT>(FState.editor.Limit());
  case WM_COPY:
    Copy();
    return 0;
  case WM_CUT:
    Cut();
    return 0;
  case WM_PASTE:
    Paste();
    return 0;
  case WM_CLEAR:
    Clear();
    return 0;
  default:
    return std::nullopt;
  }
}

// WM_GETTEXT: as much as fits in `size` units with the closing zero.
LRESULT TextArea::GetText(std::size_t size, wchar_t* buffer) const {
  if (size == 0) {
    return 0;
  }
  const std::size_t count = std::min<std::size_t>(size - 1, Length());
  std::copy_n(FState.editor.Text().data(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

// EM_GETSEL: -1 when a bound does not fit the 16-bit halves of the result.
LRESULT TextArea::GetSelection(DWORD* start, DWORD* end) const {
  const auto first = static_cast<DWORD>(FState.editor.SelectionStart());
  const auto last = static_cast<DWORD>(FState.editor.SelectionEnd());
  if (start != nullptr) {
    *start = first;
  }
  if (end != nullptr) {
    *end = last;
  }
  return first > 0xFFFF || last > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(first, last));
}

// EM_SETSEL: -1 as the start keeps the caret and drops the selection; past
// the end (-1 included) is the end.
void TextArea::SetSelection(UINT start, UINT end) {
  if (start == static_cast<UINT>(-1)) {
    Select(FState.editor.Caret(), FState.editor.Caret());
  } else {
    Select(start, end);
  }
}

// EM_POSFROMCHAR: the client point of the position's left top, in 16 bits
// each.
LRESULT TextArea::PositionFromChar(std::size_t position) {
  if (position > Length()) {
    return -1;
  }
  const std::size_t row = FState.editor.Rows().RowOf(position);
  const int x = FState.margin + FState.editor.XOf(row, position);
  const auto y = static_cast<int>(std::clamp<long long>(YOf(row), -0x8000, 0x7FFF));
  return static_cast<LRESULT>(
      MAKELONG(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))));
}

// EM_LINEINDEX: the row's first position; -1 is the caret's row.
LRESULT TextArea::LineIndex(WPARAM line) const {
  const textarea::WrapIndex& rows = FState.editor.Rows();
  const std::size_t row = static_cast<int>(line) == -1 ? FState.editor.CaretRow() : line;
  return row < rows.RowCount() ? static_cast<LRESULT>(rows.RowStart(row)) : -1;
}

// EM_LINEFROMCHAR: the position's row; -1 is the caret's row.
LRESULT TextArea::LineFromChar(WPARAM position) const {
  return static_cast<LRESULT>(
      static_cast<int>(position) == -1
          ? FState.editor.CaretRow()
          : FState.editor.Rows().RowOf(std::min<std::size_t>(position, Length())));
}

} // namespace bytesetasm::win32
