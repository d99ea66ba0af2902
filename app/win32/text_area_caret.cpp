// The text area's caret on screen: where a row and a position are in the
// client area and which position a point hits, the system caret placed
// there, and the input method's composition window kept at it (as the EDIT
// control keeps it), so that the candidates of a Chinese input method show
// next to what is typed.
#include "app/win32/text_area_state.h"

#include <imm.h>

#include <algorithm>
#include <cstddef>

namespace bytesetasm::win32 {

long long TextArea::YOf(std::size_t row) const {
  return (static_cast<long long>(row) - static_cast<long long>(FState.editor.Top())) * LineHeight();
}

POINT TextArea::CaretPoint() {
  textarea::Editor& editor = FState.editor;
  const std::size_t row = editor.CaretRow();
  // A caret out of sight stays just outside the area.
  const long long y = std::clamp<long long>(YOf(row), -LineHeight(), ClientHeight());
  return {FState.margin + editor.XOf(row, editor.Caret()), static_cast<int>(y)};
}

textarea::Hit TextArea::PositionAtPoint(POINT point) {
  const int height = LineHeight();
  // Rows above the top are negative: round down.
  const long long offset = point.y >= 0 ? point.y / height : -((height - 1 - point.y) / height);
  return FState.editor.PositionAtRow(offset, point.x - FState.margin);
}

void TextArea::UpdateCaret() {
  if (!FState.focused) {
    return;
  }
  const POINT caret = CaretPoint();
  SetCaretPos(caret.x, caret.y);
  PlaceComposition(caret);
}

// The system's caret, as high as a row: it blinks without the program.
void TextArea::CreateSystemCaret() {
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  CreateCaret(FState.window, nullptr, static_cast<int>(caretWidth), LineHeight());
  UpdateCaret();
  ShowCaret(FState.window);
}

void TextArea::PlaceComposition(POINT caret) {
  const HIMC context = ImmGetContext(FState.window);
  if (context == nullptr) {
    return;
  }
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = caret;
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(FState.window, context);
}

void TextArea::SetCompositionFont() {
  const HIMC context = ImmGetContext(FState.window);
  if (context == nullptr) {
    return;
  }
  LOGFONTW font{};
  const HGDIOBJ object =
      FState.font != nullptr ? static_cast<HGDIOBJ>(FState.font) : GetStockObject(SYSTEM_FONT);
  if (GetObjectW(object, sizeof font, &font) != 0) {
    ImmSetCompositionFontW(context, &font);
  }
  ImmReleaseContext(FState.window, context);
}

} // namespace bytesetasm::win32
