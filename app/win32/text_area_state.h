// The text area window and its state (private to the text_area*.cpp files;
// the rest of the program sees text_area.h only). The text, its undo step,
// the rows, the selection, the caret and the top row are the core's
// (textarea/editor.h); the window draws them and turns messages into the
// core's calls. Each file owns one concern:
//   text_area.cpp                the window class, creation, the message
//                                dispatch, font, size and focus
//   text_area_text.cpp           the text in and out (WM_SETTEXT, the form's
//                                UTF-8) and the clipboard
//   text_area_caret.cpp          the system caret, the input method's
//                                composition window, points and positions
//   text_area_keys.cpp           the keys
//   text_area_mouse.cpp          mouse selection and its drag scrolling
//   text_area_scroll.cpp         the scroll bar, the wheel
//   text_area_paint.cpp          painting the rows in sight
//   text_area_edit_messages.cpp  the EDIT control's messages it answers
//   text_area_menu.cpp           the context menu
#pragma once

#include "app/win32/gdi_font_measure.h"
#include "textarea/editor.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::win32 {

// Everything a text area window keeps, in one place (as the EDIT control
// keeps its EDITSTATE).
struct TextAreaState {
  explicit TextAreaState(HWND area)
      : window(area), measure(std::make_unique<GdiFontMeasure>(nullptr)), editor(*measure) {}

  HWND window;          // the area's own window
  HFONT font = nullptr; // WM_SETFONT's font (not owned); nullptr: the system font
  // The font's widths and row height, measured on a memory device context;
  // the editor measures with it, so it is replaced only together with
  // editor.SetFont.
  std::unique_ptr<GdiFontMeasure> measure;
  textarea::Editor editor; // the text, undo, rows, selection, caret and top row
  int margin = 1;          // blank pixels left and right of the rows: half an average character
  bool focused = false;    // the area has the focus: the caret and the selection show
  bool dragging = false;   // the left button went down in the area and the mouse selects
  bool dragTimer = false;  // the timer that scrolls while a drag is above or below the area runs
  int wheel = 0;           // the wheel's turn not yet a whole notch (WHEEL_DELTA)
};

class TextArea {
public:
  explicit TextArea(HWND window) : FState(window) {}
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleKey(WPARAM key);

private:
  std::size_t Length() const { return FState.editor.Length(); }
  bool HasSelection() const { return FState.editor.HasSelection(); }
  void Select(std::size_t anchor, std::size_t caret) {
    FState.editor.Select(anchor, caret);
    Refresh();
  }

  // Window messages (text_area.cpp).
  void OnCreate(const CREATESTRUCTW& create);
  static LRESULT DialogCode(const MSG* key);
  void OnSize();
  void OnFocus(bool focused);
  void SetFont(HFONT font);
  int ClientWidth() const;
  int ClientHeight() const;
  int LineHeight() const { return FState.measure->LineHeight(); }
  // Gives the editor the width rows wrap at and the rows in sight.
  void Layout();
  // Shows what the editor holds now: the scroll bar, the caret, the rows.
  void Refresh();

  // The text and the clipboard (text_area_text.cpp).
  void SetText(std::wstring_view text);
  void ReplaceSelection(std::wstring_view text, bool undoable);
  bool Undo();
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  void OnChar(wchar_t unit);

  // The caret and where positions are (text_area_caret.cpp).
  long long YOf(std::size_t row) const;
  // The client point of the caret's left top (the row's top, at the caret).
  POINT CaretPoint();
  textarea::Hit PositionAtPoint(POINT point);
  void CreateSystemCaret();
  void UpdateCaret();
  void PlaceComposition(POINT caret);
  void SetCompositionFont();

  // Keys (text_area_keys.cpp).
  bool MoveCaretByKey(WPARAM key, bool shift, bool control);
  bool EditByKey(WPARAM key, bool shift, bool control);
  bool InsertKey(bool shift, bool control);
  bool ControlLetter(WPARAM key, bool shift, bool control);

  // Scrolling (text_area_scroll.cpp).
  void ScrollTo(long long top);
  void UpdateScrollBar();
  void OnVScroll(WPARAM request);
  long long ThumbPosition() const;
  void OnWheel(WPARAM wParam);

  // Mouse (text_area_mouse.cpp).
  void OnButtonDown(POINT point, bool extend);
  void OnDoubleClick(POINT point);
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
  RowGlyphs MeasureRow(std::size_t start, std::size_t end);
  int PaintRun(HDC dc, const RowGlyphs& glyphs, std::size_t from, std::size_t to, POINT at,
               bool selected) const;
  void Invalidate() { InvalidateRect(FState.window, nullptr, FALSE); }

  // The EDIT control's messages (text_area_edit_messages.cpp): the answer,
  // or nothing for a message that is not one of them.
  std::optional<LRESULT> AnswerEditMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT GetText(std::size_t size, wchar_t* buffer) const;
  LRESULT GetSelection(DWORD* start, DWORD* end) const;
  void SetSelection(UINT start, UINT end);
  LRESULT PositionFromChar(std::size_t position);
  LRESULT LineIndex(WPARAM line) const;
  LRESULT LineFromChar(WPARAM position) const;

  TextAreaState FState;
};

// The core's UTF-16 units and Windows' wide characters (the same units).
std::u16string Units(std::wstring_view text);
std::wstring WideText(std::u16string_view units);

} // namespace bytesetasm::win32
