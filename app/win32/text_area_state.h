// The text area's state and the members its files share (private to the
// text_area*.cpp files; the rest of the program sees text_area.h only).
// Each file owns one concern:
//   text_area.cpp                the window class, creation, the message
//                                dispatch, font, size and focus
//   text_area_text.cpp           changes of the text: typing, replacing,
//                                undo, the clipboard
//   text_area_caret.cpp          the selection, the caret and where a
//                                position is on screen
//   text_area_words.cpp          words: Ctrl+Left/Right, double click
//   text_area_keys.cpp           the keys
//   text_area_mouse.cpp          mouse selection and its drag scrolling
//   text_area_scroll.cpp         the top row, the scroll bar, the wheel
//   text_area_paint.cpp          painting the rows in sight
//   text_area_edit_messages.cpp  the EDIT control's messages it answers
//   text_area_menu.cpp           the context menu
#pragma once

#include "app/win32/char_widths.h"
#include "app/win32/text_buffer.h"
#include "app/win32/wrap_index.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::win32 {

// What EM_SETLIMITTEXT 0 gives, as for the EDIT control.
inline constexpr std::size_t kTextAreaNoLimit = 0x7FFFFFFE;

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

  // Window messages (text_area.cpp).
  void OnCreate(const CREATESTRUCTW& create);
  static LRESULT DialogCode(const MSG* key);
  void OnSize();
  void OnFocus(bool focused);

  // Layout (text_area.cpp).
  void SetFont(HFONT font);
  int ClientWidth() const;
  int ClientHeight() const;
  int WrapWidth() const;
  std::size_t VisibleRows() const;
  void Rewrap();

  // Changes of the text (text_area_text.cpp).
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

  // Selection and caret (text_area_caret.cpp).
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
  void CreateSystemCaret();
  void UpdateCaret();

  // Words (text_area_words.cpp).
  std::size_t NextWord(std::size_t position) const;
  std::size_t PreviousWord(std::size_t position) const;
  void SelectWord(std::size_t position);

  // Keys (text_area_keys.cpp).
  bool MoveCaretByKey(WPARAM key, bool shift, bool control);
  bool EditByKey(WPARAM key, bool shift, bool control);
  void MoveSideways(bool right, bool shift, bool control);
  void MoveToRowEnd(bool toTextEnd, bool shift);
  void DeleteKey(bool shift, bool control);
  bool InsertKey(bool shift, bool control);
  bool ControlLetter(WPARAM key, bool shift, bool control);

  // Scrolling (text_area_scroll.cpp).
  std::size_t MaxTop() const;
  void ScrollTo(long long top);
  void ScrollToCaret();
  void UpdateScrollBar();
  void OnVScroll(WPARAM request);
  long long ThumbPosition() const;
  void OnWheel(WPARAM wParam);

  // Mouse (text_area_mouse.cpp).
  void OnButtonDown(POINT point, bool extend);
  void OnButtonUp();
  void OnMouseMove(POINT point);
  void OnDragTimer(UINT_PTR timer);
  void DragTo(POINT point);
  void StopDrag();

  // The context menu (text_area_menu.cpp).
  void ShowContextMenu(LPARAM at);
  POINT ContextMenuPoint(LPARAM at);
  HMENU CreateContextMenu() const;
  void RunMenuCommand(UINT command);

  // Painting (text_area_paint.cpp).
  void Paint();
  void PaintRows(HDC dc, int height);
  void PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                std::size_t selectionEnd);
  struct RowGlyphs {
    std::wstring units;
    std::vector<int> advances;
  };
  RowGlyphs MeasureRow(std::size_t start, std::size_t end) const;
  int PaintRun(HDC dc, const RowGlyphs& glyphs, std::size_t from, std::size_t to, POINT at,
               bool selected) const;
  void Invalidate() { InvalidateRect(FWindow, nullptr, FALSE); }

  // The EDIT control's messages (text_area_edit_messages.cpp): the answer,
  // or nothing for a message that is not one of them.
  std::optional<LRESULT> AnswerEditMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT GetText(std::size_t size, wchar_t* buffer) const;
  LRESULT GetSelection(DWORD* start, DWORD* end) const;
  void SetSelection(UINT start, UINT end);
  LRESULT PositionFromChar(std::size_t position);
  LRESULT LineIndex(WPARAM line) const;
  LRESULT LineFromChar(WPARAM position) const;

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
  std::size_t FLimit = kTextAreaNoLimit;
  bool FFocused = false;
  bool FDragging = false;
  bool FDragTimer = false;
  int FWheel = 0;
};

} // namespace bytesetasm::win32
