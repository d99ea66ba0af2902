#include "app/win32/text_area.h"

#include "app/win32/application.h"
#include "app/win32/char_widths.h"
#include "app/win32/clipboard.h"
#include "app/win32/text_buffer.h"
#include "app/win32/wrap_index.h"
#include "rtl/exception.h"

#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::win32 {

namespace {

constexpr wchar_t kTextAreaClass[] = L"TcxMemo";

// What EM_SETLIMITTEXT 0 gives, as for the EDIT control.
constexpr std::size_t kNoLimit = 0x7FFFFFFE;

// While a drag selects beyond the top or bottom edge, the text scrolls a
// row this often.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMilliseconds = 50;

enum MenuCommand : UINT {
  kMenuUndo = 1,
  kMenuCut,
  kMenuCopy,
  kMenuPaste,
  kMenuDelete,
  kMenuSelectAll,
};

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

bool IsBlank(wchar_t unit) {
  return unit == L' ' || unit == L'\t';
}

bool IsBreak(wchar_t unit) {
  return unit == L'\r' || unit == L'\n';
}

class TextArea {
public:
  explicit TextArea(HWND window);
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleKey(WPARAM key);

private:
  struct Hit {
    std::size_t position;
    bool atRowEnd; // at the end of a wrapped row, not at the next row's start
  };

  std::wstring_view Text() const { return FBuffer.Text(); }
  std::size_t Length() const { return FBuffer.Text().size(); }
  std::size_t SelectionStart() const { return std::min(FAnchor, FCaret); }
  std::size_t SelectionEnd() const { return std::max(FAnchor, FCaret); }
  bool HasSelection() const { return FAnchor != FCaret; }

  // Layout.
  void SetFont(HFONT font);
  int ClientWidth() const;
  int ClientHeight() const;
  int WrapWidth() const;
  std::size_t VisibleRows() const;
  void Rewrap();

  // Changes of the text.
  void ReplaceRange(std::size_t start, std::size_t end, std::wstring_view text, bool undoable);
  void ReplaceSelection(std::wstring_view text, bool undoable) {
    ReplaceRange(SelectionStart(), SelectionEnd(), text, undoable);
  }
  void Changed(const TextChange& change);
  void SetText(std::wstring_view text);
  bool Undo();
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  void OnChar(wchar_t unit);

  // Selection and caret.
  void Select(std::size_t anchor, std::size_t caret, bool atRowEnd = false, bool keepX = false);
  void MoveCaret(std::size_t position, bool extend, bool atRowEnd = false, bool keepX = false) {
    Select(extend ? FAnchor : position, position, atRowEnd, keepX);
  }
  void MoveRows(long long rows, bool extend);
  std::size_t CaretRow() const;
  int XOf(std::size_t row, std::size_t position);
  long long YOf(std::size_t row) const;
  Hit PositionAt(std::size_t row, int x);
  Hit PositionAtPoint(POINT point);
  std::size_t Next(std::size_t position) const;
  std::size_t Previous(std::size_t position) const;
  std::size_t NextWord(std::size_t position) const;
  std::size_t PreviousWord(std::size_t position) const;
  void SelectWord(std::size_t position);
  void CreateSystemCaret();
  void UpdateCaret();
  void ScrollToCaret();

  // Scrolling.
  std::size_t MaxTop() const;
  void ScrollTo(long long top);
  void UpdateScrollBar();
  void OnVScroll(WPARAM request);
  void OnWheel(WPARAM wParam);

  // Mouse.
  void DragTo(POINT point);
  void StopDrag();
  void ShowContextMenu(LPARAM at);

  // Painting.
  void Paint();
  void PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                std::size_t selectionEnd);
  void Invalidate() { InvalidateRect(FWindow, nullptr, FALSE); }

  HWND FWindow;
  TextBuffer FBuffer;
  HFONT FFont = nullptr;
  std::unique_ptr<CharWidths> FWidths;
  WrapIndex FRows;
  int FWrapWidth = 0;
  int FMargin = 1;
  std::size_t FAnchor = 0;
  std::size_t FCaret = 0;
  bool FCaretAtRowEnd = false;
  int FCaretX = 0; // where Up and Down aim, from the row's left
  std::size_t FTop = 0;
  std::size_t FLimit = kNoLimit;
  bool FFocused = false;
  bool FDragging = false;
  bool FDragTimer = false;
  int FWheel = 0;
};

TextArea::TextArea(HWND window) : FWindow(window), FWidths(std::make_unique<CharWidths>(nullptr)) {
  Rewrap();
}

// --- layout ---

void TextArea::SetFont(HFONT font) {
  const std::size_t topPosition = FRows.RowStart(FTop);
  FWidths = std::make_unique<CharWidths>(font);
  FFont = font;
  FMargin = std::max(1, FWidths->AverageWidth() / 2);
  Rewrap();
  FTop = std::min(FRows.RowOf(topPosition), MaxTop());
  if (FFocused) {
    CreateSystemCaret();
  }
  UpdateScrollBar();
  Invalidate();
}

int TextArea::ClientWidth() const {
  RECT client;
  GetClientRect(FWindow, &client);
  return client.right;
}

int TextArea::ClientHeight() const {
  RECT client;
  GetClientRect(FWindow, &client);
  return client.bottom;
}

int TextArea::WrapWidth() const {
  // A window not yet placed (0 wide) does not wrap, rather than giving a row
  // to every character.
  return std::max(0, ClientWidth() - 2 * FMargin);
}

std::size_t TextArea::VisibleRows() const {
  return static_cast<std::size_t>(std::max(1, ClientHeight() / FWidths->LineHeight()));
}

void TextArea::Rewrap() {
  FWrapWidth = WrapWidth();
  FRows.Rebuild(Text(), *FWidths, FWrapWidth);
}

// --- changes of the text ---

void TextArea::ReplaceRange(std::size_t start, std::size_t end, std::wstring_view text,
                            bool undoable) {
  // The limit cuts what goes in, never inside a surrogate pair.
  const std::size_t room = FLimit - std::min(FLimit, Length() - (end - start));
  if (text.size() > room) {
    text = text.substr(0, room);
    if (!text.empty() && IS_HIGH_SURROGATE(text.back())) {
      text.remove_suffix(1);
    }
  }
  const TextChange change = FBuffer.Replace(start, end, text, undoable);
  FAnchor = FCaret = start + text.size();
  FCaretAtRowEnd = false;
  Changed(change);
}

void TextArea::Changed(const TextChange& change) {
  FRows.Update(Text(), *FWidths, change.start, change.removed, change.inserted);
  FTop = std::min(FTop, MaxTop());
  FCaretX = XOf(CaretRow(), FCaret);
  UpdateScrollBar();
  ScrollToCaret();
  UpdateCaret();
  Invalidate();
}

void TextArea::SetText(std::wstring_view text) {
  FBuffer.Replace(0, Length(), text, false);
  FAnchor = FCaret = 0;
  FCaretAtRowEnd = false;
  FTop = 0;
  Rewrap();
  FCaretX = 0;
  UpdateScrollBar();
  UpdateCaret();
  Invalidate();
}

bool TextArea::Undo() {
  if (!FBuffer.CanUndo()) {
    return false;
  }
  const TextChange change = FBuffer.Undo();
  // What came back is selected, as in the EDIT control.
  FAnchor = change.start;
  FCaret = change.start + change.inserted;
  FCaretAtRowEnd = false;
  Changed(change);
  return true;
}

void TextArea::Copy() {
  if (HasSelection()) {
    PutClipboardText(FWindow, Text().substr(SelectionStart(), SelectionEnd() - SelectionStart()));
  }
}

void TextArea::Cut() {
  if (HasSelection()) {
    Copy();
    Clear();
  }
}

void TextArea::Paste() {
  if (const auto text = ClipboardText(FWindow)) {
    ReplaceSelection(WithCrLf(*text), true);
  }
}

void TextArea::Clear() {
  if (HasSelection()) {
    ReplaceSelection({}, true);
  }
}

void TextArea::OnChar(wchar_t unit) {
  if (unit == L'\r' || unit == L'\n') {
    ReplaceSelection(L"\r\n", true);
  } else if (unit == L'\b') {
    if (HasSelection()) {
      Clear();
    } else if (FCaret > 0) {
      ReplaceRange(Previous(FCaret), FCaret, {}, true);
    }
  } else if (unit == L'\t' || (unit >= L' ' && unit != 0x7F)) {
    ReplaceSelection(std::wstring_view(&unit, 1), true);
  }
  // Other control characters come with Ctrl and a letter: keys, handled as
  // such.
}

// --- selection and caret ---

void TextArea::Select(std::size_t anchor, std::size_t caret, bool atRowEnd, bool keepX) {
  FAnchor = std::min(anchor, Length());
  FCaret = std::min(caret, Length());
  FCaretAtRowEnd = atRowEnd;
  if (!keepX) {
    FCaretX = XOf(CaretRow(), FCaret);
  }
  UpdateCaret();
  Invalidate();
}

void TextArea::MoveRows(long long rows, bool extend) {
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  const long long row = std::clamp(static_cast<long long>(CaretRow()) + rows, 0LL, last);
  const Hit hit = PositionAt(static_cast<std::size_t>(row), FCaretX);
  MoveCaret(hit.position, extend, hit.atRowEnd, true);
}

std::size_t TextArea::CaretRow() const {
  const std::size_t row = FRows.RowOf(FCaret);
  if (FCaretAtRowEnd && row > 0 && FRows.RowStart(row) == FCaret &&
      FRows.IsWrapped(Text(), row - 1)) {
    return row - 1;
  }
  return row;
}

int TextArea::XOf(std::size_t row, std::size_t position) {
  const std::size_t end = std::min(position, FRows.RowEnd(Text(), row));
  int x = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; ++i) {
    x += FWidths->Advance(Text(), i, x);
  }
  return x;
}

long long TextArea::YOf(std::size_t row) const {
  return (static_cast<long long>(row) - static_cast<long long>(FTop)) * FWidths->LineHeight();
}

TextArea::Hit TextArea::PositionAt(std::size_t row, int x) {
  const std::size_t end = FRows.RowEnd(Text(), row);
  int left = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; i = Next(i)) {
    const int advance = FWidths->Advance(Text(), i, left);
    if (x < left + advance / 2) {
      return {i, false};
    }
    left += advance;
  }
  return {end, FRows.IsWrapped(Text(), row)};
}

TextArea::Hit TextArea::PositionAtPoint(POINT point) {
  const int height = FWidths->LineHeight();
  // Rows above the top are negative: round down.
  const long long offset = point.y >= 0 ? point.y / height : -((height - 1 - point.y) / height);
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  const long long row = std::clamp(static_cast<long long>(FTop) + offset, 0LL, last);
  return PositionAt(static_cast<std::size_t>(row), point.x - FMargin);
}

std::size_t TextArea::Next(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position >= text.size()) {
    return text.size();
  }
  const bool pair = position + 1 < text.size() &&
                    ((text[position] == L'\r' && text[position + 1] == L'\n') ||
                     (IS_HIGH_SURROGATE(text[position]) && IS_LOW_SURROGATE(text[position + 1])));
  return position + (pair ? 2 : 1);
}

std::size_t TextArea::Previous(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position == 0) {
    return 0;
  }
  const bool pair =
      position >= 2 &&
      ((text[position - 2] == L'\r' && text[position - 1] == L'\n') ||
       (IS_HIGH_SURROGATE(text[position - 2]) && IS_LOW_SURROGATE(text[position - 1])));
  return position - (pair ? 2 : 1);
}

// Ctrl+Right: over the word and the blanks after it; a line break is a stop
// of its own.
std::size_t TextArea::NextWord(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position >= text.size() || IsBreak(text[position])) {
    return Next(position);
  }
  while (position < text.size() && !IsBlank(text[position]) && !IsBreak(text[position])) {
    ++position;
  }
  while (position < text.size() && IsBlank(text[position])) {
    ++position;
  }
  return position;
}

// Ctrl+Left: back over blanks, then to the start of the word before them.
std::size_t TextArea::PreviousWord(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position == 0 || IsBreak(text[position - 1])) {
    return Previous(position);
  }
  while (position > 0 && IsBlank(text[position - 1])) {
    --position;
  }
  while (position > 0 && !IsBlank(text[position - 1]) && !IsBreak(text[position - 1])) {
    --position;
  }
  return position;
}

// A double click selects the word (or the run of blanks) it hits.
void TextArea::SelectWord(std::size_t position) {
  const std::wstring_view text = Text();
  if (position == text.size() || (position < text.size() && IsBreak(text[position]))) {
    if (position == 0 || IsBreak(text[position - 1])) {
      Select(position, position);
      return;
    }
    --position;
  }
  const bool blank = IsBlank(text[position]);
  const auto same = [&](wchar_t unit) { return !IsBreak(unit) && IsBlank(unit) == blank; };
  std::size_t start = position;
  std::size_t end = position;
  while (start > 0 && same(text[start - 1])) {
    --start;
  }
  while (end < text.size() && same(text[end])) {
    ++end;
  }
  Select(start, end);
}

void TextArea::UpdateCaret() {
  if (!FFocused) {
    return;
  }
  const std::size_t row = CaretRow();
  // A caret out of sight stays just outside the area.
  const long long y = std::clamp<long long>(YOf(row), -FWidths->LineHeight(), ClientHeight());
  SetCaretPos(FMargin + XOf(row, FCaret), static_cast<int>(y));
}

// The system's caret, as high as a row: it blinks without the program.
void TextArea::CreateSystemCaret() {
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  CreateCaret(FWindow, nullptr, static_cast<int>(caretWidth), FWidths->LineHeight());
  UpdateCaret();
  ShowCaret(FWindow);
}

void TextArea::ScrollToCaret() {
  const std::size_t row = CaretRow();
  const std::size_t visible = VisibleRows();
  if (row < FTop) {
    ScrollTo(static_cast<long long>(row));
  } else if (row >= FTop + visible) {
    ScrollTo(static_cast<long long>(row - visible + 1));
  }
}

// --- scrolling ---

std::size_t TextArea::MaxTop() const {
  const std::size_t visible = VisibleRows();
  return FRows.RowCount() > visible ? FRows.RowCount() - visible : 0;
}

void TextArea::ScrollTo(long long top) {
  const auto clamped =
      static_cast<std::size_t>(std::clamp(top, 0LL, static_cast<long long>(MaxTop())));
  if (clamped == FTop) {
    return;
  }
  FTop = clamped;
  UpdateScrollBar();
  UpdateCaret();
  Invalidate();
}

void TextArea::UpdateScrollBar() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = static_cast<int>(std::min<std::size_t>(FRows.RowCount() - 1, 0x7FFFFFFF));
  info.nPage = static_cast<UINT>(VisibleRows());
  info.nPos = static_cast<int>(FTop);
  SetScrollInfo(FWindow, SB_VERT, &info, TRUE);
}

void TextArea::OnVScroll(WPARAM request) {
  const auto top = static_cast<long long>(FTop);
  const auto page = static_cast<long long>(VisibleRows());
  switch (LOWORD(request)) {
  case SB_LINEUP:
    ScrollTo(top - 1);
    break;
  case SB_LINEDOWN:
    ScrollTo(top + 1);
    break;
  case SB_PAGEUP:
    ScrollTo(top - page);
    break;
  case SB_PAGEDOWN:
    ScrollTo(top + page);
    break;
  case SB_TOP:
    ScrollTo(0);
    break;
  case SB_BOTTOM:
    ScrollTo(static_cast<long long>(MaxTop()));
    break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION: {
    // The 32-bit position: the message's is 16 bits.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(FWindow, SB_VERT, &info);
    ScrollTo(info.nTrackPos);
    break;
  }
  default:
    break;
  }
}

void TextArea::OnWheel(WPARAM wParam) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const auto step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(VisibleRows())
                                              : static_cast<long long>(lines);
  FWheel += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = FWheel / WHEEL_DELTA;
  FWheel %= WHEEL_DELTA;
  ScrollTo(static_cast<long long>(FTop) - notches * step);
}

// --- mouse ---

void TextArea::DragTo(POINT point) {
  const bool outside = point.y < 0 || point.y >= ClientHeight();
  if (outside && !FDragTimer) {
    FDragTimer = SetTimer(FWindow, kDragScrollTimer, kDragScrollMilliseconds, nullptr) != 0;
  } else if (!outside && FDragTimer) {
    KillTimer(FWindow, kDragScrollTimer);
    FDragTimer = false;
  }
  const Hit hit = PositionAtPoint(point);
  MoveCaret(hit.position, true, hit.atRowEnd);
}

void TextArea::StopDrag() {
  FDragging = false;
  if (FDragTimer) {
    KillTimer(FWindow, kDragScrollTimer);
    FDragTimer = false;
  }
}

void TextArea::ShowContextMenu(LPARAM at) {
  if (GetFocus() != FWindow) {
    SetFocus(FWindow);
  }
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: at the caret.
    const long long y = std::clamp<long long>(YOf(CaretRow()), 0, ClientHeight());
    point = {FMargin + XOf(CaretRow(), FCaret), static_cast<int>(y) + FWidths->LineHeight()};
    ClientToScreen(FWindow, &point);
  }
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return;
  }
  const auto add = [&](UINT command, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
  };
  add(kMenuUndo, L"&Undo", FBuffer.CanUndo());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuCut, L"Cu&t", HasSelection());
  add(kMenuCopy, L"&Copy", HasSelection());
  add(kMenuPaste, L"&Paste", ClipboardHasText());
  add(kMenuDelete, L"&Delete", HasSelection());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuSelectAll, L"Select &All", Length() > 0);
  const auto command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, FWindow, nullptr));
  DestroyMenu(menu);
  switch (command) {
  case kMenuUndo:
    Undo();
    break;
  case kMenuCut:
    Cut();
    break;
  case kMenuCopy:
    Copy();
    break;
  case kMenuPaste:
    Paste();
    break;
  case kMenuDelete:
    Clear();
    break;
  case kMenuSelectAll:
    Select(0, Length());
    break;
  default:
    break;
  }
}

// --- painting ---

void TextArea::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(FWindow, &paint);
  RECT client;
  GetClientRect(FWindow, &client);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  // Drawn off screen, then copied at once: no flicker.
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ savedBitmap = SelectObject(memory, bitmap);
  FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ savedFont = SelectObject(memory, FFont != nullptr ? static_cast<HGDIOBJ>(FFont)
                                                                  : GetStockObject(SYSTEM_FONT));
  SetBkMode(memory, TRANSPARENT);
  // Without the focus the selection is not shown, as in the EDIT control.
  const std::size_t selectionStart = FFocused ? SelectionStart() : 0;
  const std::size_t selectionEnd = FFocused ? SelectionEnd() : 0;
  const int lineHeight = FWidths->LineHeight();
  // Only the rows in sight: from the top row, as many as fit.
  const std::size_t last =
      std::min(FRows.RowCount(), FTop + static_cast<std::size_t>(height / lineHeight) + 1);
  for (std::size_t row = FTop; row < last; ++row) {
    PaintRow(memory, row, static_cast<int>(row - FTop) * lineHeight, selectionStart, selectionEnd);
  }
  BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
         paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top,
         SRCCOPY);
  SelectObject(memory, savedFont);
  SelectObject(memory, savedBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(FWindow, &paint);
}

// One row at `y`: its characters at the widths the wrapping took (tabs as
// blanks to the next stop), the selected ones on the highlight colour.
void TextArea::PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                        std::size_t selectionEnd) {
  const std::wstring_view text = Text();
  const std::size_t start = FRows.RowStart(row);
  const std::size_t end = FRows.RowEnd(text, row);
  std::wstring glyphs(text.substr(start, end - start));
  std::vector<int> advances(glyphs.size());
  int x = 0;
  for (std::size_t i = start; i < end; ++i) {
    advances[i - start] = FWidths->Advance(text, i, x);
    x += advances[i - start];
    if (glyphs[i - start] == L'\t') {
      glyphs[i - start] = L' ';
    }
  }
  const std::size_t cuts[] = {start, std::clamp(selectionStart, start, end),
                              std::clamp(selectionEnd, start, end), end};
  int left = FMargin;
  for (std::size_t part = 0; part < 3; ++part) {
    const std::size_t from = cuts[part] - start;
    const std::size_t to = cuts[part + 1] - start;
    if (from >= to) {
      continue;
    }
    int right = left;
    for (std::size_t i = from; i < to; ++i) {
      right += advances[i];
    }
    const bool selected = part == 1;
    if (selected) {
      const RECT highlight{left, y, right, y + FWidths->LineHeight()};
      FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutW(dc, left, y, 0, nullptr, glyphs.data() + from, static_cast<UINT>(to - from),
                advances.data() + from);
    left = right;
  }
}

// --- messages ---

bool TextArea::HandleKey(WPARAM key) {
  if (KeyDown(VK_MENU)) {
    return false;
  }
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  switch (key) {
  case VK_LEFT:
    if (HasSelection() && !shift && !control) {
      MoveCaret(SelectionStart(), false);
    } else {
      MoveCaret(control ? PreviousWord(FCaret) : Previous(FCaret), shift);
    }
    break;
  case VK_RIGHT:
    if (HasSelection() && !shift && !control) {
      MoveCaret(SelectionEnd(), false);
    } else {
      MoveCaret(control ? NextWord(FCaret) : Next(FCaret), shift);
    }
    break;
  case VK_UP:
    MoveRows(-1, shift);
    break;
  case VK_DOWN:
    MoveRows(1, shift);
    break;
  case VK_PRIOR:
  case VK_NEXT: {
    const auto page = static_cast<long long>(VisibleRows());
    const long long rows = key == VK_PRIOR ? -page : page;
    ScrollTo(static_cast<long long>(FTop) + rows);
    MoveRows(rows, shift);
    break;
  }
  case VK_HOME:
    MoveCaret(control ? 0 : FRows.RowStart(CaretRow()), shift);
    break;
  case VK_END:
    if (control) {
      MoveCaret(Length(), shift);
    } else {
      const std::size_t row = CaretRow();
      MoveCaret(FRows.RowEnd(Text(), row), shift, FRows.IsWrapped(Text(), row));
    }
    break;
  case VK_DELETE:
    if (shift && !control) {
      Cut();
    } else if (HasSelection()) {
      Clear();
    } else if (FCaret < Length()) {
      ReplaceRange(FCaret, Next(FCaret), {}, true);
    }
    return true;
  case VK_INSERT:
    if (control && !shift) {
      Copy();
    } else if (shift && !control) {
      Paste();
    } else {
      return false;
    }
    return true;
  case 'A':
  case 'C':
  case 'V':
  case 'X':
  case 'Z':
    if (!control || shift) {
      return false;
    }
    if (key == 'A') {
      Select(0, Length());
    } else if (key == 'C') {
      Copy();
    } else if (key == 'V') {
      Paste();
    } else if (key == 'X') {
      Cut();
    } else {
      Undo();
    }
    return true;
  default:
    return false;
  }
  // The caret moved.
  ScrollToCaret();
  return true;
}

LRESULT TextArea::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_CREATE:
    if (const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
      SetText(create->lpszName);
    }
    return 0;
  case WM_GETDLGCODE: {
    // Characters and arrows are the area's; so is Enter, which breaks the
    // line. Tab and Escape stay the dialog keys: Tab moves on, and moving in
    // selects nothing (no DLGC_HASSETSEL).
    LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
    if (const auto* key = reinterpret_cast<const MSG*>(lParam);
        key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
      code |= DLGC_WANTMESSAGE;
    }
    return code;
  }
  case WM_SETFONT:
    SetFont(reinterpret_cast<HFONT>(wParam));
    return 0;
  case WM_GETFONT:
    return reinterpret_cast<LRESULT>(FFont);
  case WM_SIZE:
    if (WrapWidth() != FWrapWidth) {
      const std::size_t topPosition = FRows.RowStart(FTop);
      Rewrap();
      FTop = FRows.RowOf(topPosition);
    }
    FTop = std::min(FTop, MaxTop());
    UpdateScrollBar();
    UpdateCaret();
    Invalidate();
    return 0;
  case WM_ERASEBKGND:
    return 1;
  case WM_PAINT:
    Paint();
    return 0;
  case WM_SETFOCUS:
    FFocused = true;
    CreateSystemCaret();
    Invalidate();
    return 0;
  case WM_KILLFOCUS:
    FFocused = false;
    DestroyCaret();
    Invalidate();
    return 0;
  case WM_KEYDOWN:
    if (HandleKey(wParam)) {
      return 0;
    }
    break;
  case WM_CHAR:
    OnChar(static_cast<wchar_t>(wParam));
    return 0;
  case WM_LBUTTONDOWN: {
    SetFocus(FWindow);
    const Hit hit = PositionAtPoint({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    MoveCaret(hit.position, (wParam & MK_SHIFT) != 0, hit.atRowEnd);
    ScrollToCaret();
    SetCapture(FWindow);
    FDragging = true;
    return 0;
  }
  case WM_LBUTTONDBLCLK:
    SelectWord(PositionAtPoint({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).position);
    return 0;
  case WM_MOUSEMOVE:
    if (FDragging) {
      DragTo({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    return 0;
  case WM_LBUTTONUP:
    if (FDragging) {
      ReleaseCapture();
    }
    return 0;
  case WM_CAPTURECHANGED:
    StopDrag();
    return 0;
  case WM_TIMER:
    if (wParam == kDragScrollTimer && FDragging) {
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(FWindow, &point);
      ScrollTo(static_cast<long long>(FTop) + (point.y < 0 ? -1 : 1));
      DragTo(point);
    }
    return 0;
  case WM_VSCROLL:
    OnVScroll(wParam);
    return 0;
  case WM_MOUSEWHEEL:
    OnWheel(wParam);
    return 0;
  case WM_CONTEXTMENU:
    ShowContextMenu(lParam);
    return 0;
  case WM_GETTEXT: {
    if (wParam == 0) {
      return 0;
    }
    const std::size_t count = std::min<std::size_t>(wParam - 1, Length());
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    std::copy_n(Text().data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(Length());
  case WM_SETTEXT:
    SetText(lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    return TRUE;
  case EM_GETSEL: {
    const auto start = static_cast<DWORD>(SelectionStart());
    const auto end = static_cast<DWORD>(SelectionEnd());
    if (wParam != 0) {
      *reinterpret_cast<DWORD*>(wParam) = start;
    }
    if (lParam != 0) {
      *reinterpret_cast<DWORD*>(lParam) = end;
    }
    return start > 0xFFFF || end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
  }
  case EM_SETSEL: {
    // -1 as the start keeps the caret and drops the selection; past the end
    // (-1 included) is the end.
    const auto start = static_cast<UINT>(wParam);
    const auto end = static_cast<UINT>(lParam);
    if (start == static_cast<UINT>(-1)) {
      Select(FCaret, FCaret);
    } else {
      Select(start, end);
    }
    return 0;
  }
  case EM_REPLACESEL:
    ReplaceSelection(lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"", wParam != 0);
    return 0;
  case EM_SCROLLCARET:
    ScrollToCaret();
    return TRUE;
  case EM_UNDO:
  case WM_UNDO:
    return Undo();
  case EM_CANUNDO:
    return FBuffer.CanUndo();
  case EM_EMPTYUNDOBUFFER:
    FBuffer.EmptyUndo();
    return 0;
  case EM_POSFROMCHAR: {
    if (wParam > Length()) {
      return -1;
    }
    const std::size_t row = FRows.RowOf(wParam);
    const int x = FMargin + XOf(row, wParam);
    const auto y = static_cast<int>(std::clamp<long long>(YOf(row), -0x8000, 0x7FFF));
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<short>(x)),
                                         static_cast<WORD>(static_cast<short>(y))));
  }
  case EM_GETFIRSTVISIBLELINE:
    return static_cast<LRESULT>(FTop);
  case EM_GETLINECOUNT:
    return static_cast<LRESULT>(FRows.RowCount());
  case EM_LINEINDEX: {
    const std::size_t row = static_cast<int>(wParam) == -1 ? CaretRow() : wParam;
    return row < FRows.RowCount() ? static_cast<LRESULT>(FRows.RowStart(row)) : -1;
  }
  case EM_LINEFROMCHAR:
    return static_cast<LRESULT>(
        static_cast<int>(wParam) == -1 ? CaretRow() : FRows.RowOf(std::min(wParam, Length())));
  case EM_SETLIMITTEXT:
    FLimit = wParam == 0 ? kNoLimit : static_cast<std::size_t>(wParam);
    return 0;
  case EM_GETLIMITTEXT:
    return static_cast<LRESULT>(FLimit);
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
    break;
  }
  return DefWindowProcW(FWindow, message, wParam, lParam);
}

LRESULT CALLBACK TextAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* area = reinterpret_cast<TextArea*>(GetWindowLongPtrW(window, 0));
  // An exception must not unwind through Windows' own frames.
  try {
    if (message == WM_NCCREATE) {
      auto created = std::make_unique<TextArea>(window);
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(created.release()));
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, 0, 0);
      delete area;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (area == nullptr) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
    return area->Handle(message, wParam, lParam);
  } catch (const std::exception& error) {
    if (message == WM_NCCREATE) {
      return FALSE;
    }
    TApplication::Instance().ShowException(error, window);
    return 0;
  }
}

void RegisterTextAreaClass(HINSTANCE module) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(module, kTextAreaClass, &windowClass)) {
    return;
  }
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = TextAreaProc;
  windowClass.cbWndExtra = sizeof(TextArea*);
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  windowClass.lpszClassName = kTextAreaClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw Exception("Cannot register the text area window class");
  }
}

} // namespace

HWND CreateTextArea(HWND parent, int id, DWORD style, DWORD exStyle) {
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterTextAreaClass(module);
  const HWND area =
      CreateWindowExW(exStyle, kTextAreaClass, L"", style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  if (area == nullptr) {
    throw Exception("Cannot create a text area");
  }
  return area;
}

bool HandleTextAreaKey(HWND area, WPARAM key) {
  auto* state = reinterpret_cast<TextArea*>(GetWindowLongPtrW(area, 0));
  return state != nullptr && state->HandleKey(key);
}

} // namespace bytesetasm::win32
