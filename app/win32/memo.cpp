#include "app/win32/memo.h"

#include "rtl/exception.h"
#include "rtl/utf16_text.h"

#include <commctrl.h>

#include <algorithm>

namespace bytesetasm::win32 {

namespace {

// The EDIT control re-wraps a line from the place of a change to the line's
// end, so one long line put in at once (a byte-set literal) takes time that
// grows with the square of its length: 10 s for 17 KB under Wine. Put in as
// pieces one after another, each one re-wraps only the line's last rows; but
// every piece costs time that grows with the text before it, so a text of short
// lines (a listing) goes in as one piece.
constexpr std::size_t kLongLine = 1024;

// The end of the piece of `text` that starts at `start`: where a line in it
// reaches kLongLine characters, or the text's end. A piece never ends between
// CR and LF or inside a surrogate pair.
std::size_t PieceEnd(std::wstring_view text, std::size_t start) {
  std::size_t end = start;
  for (std::size_t line = 0; end < text.size() && line < kLongLine; ++end) {
    line = text[end] == L'\r' || text[end] == L'\n' ? 0 : line + 1;
  }
  while (end < text.size() && (text[end] == L'\n' || IS_LOW_SURROGATE(text[end]))) {
    ++end;
  }
  return end;
}

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

// Puts `text` in place of the selection, the caret after it. With `canUndo`
// the pieces join into one step of the control's undo: each one goes right
// after the one before.
void InsertText(HWND memo, std::wstring_view text, bool canUndo) {
  SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
  std::size_t start = 0;
  do {
    const std::size_t end = PieceEnd(text, start);
    const std::wstring piece(text.substr(start, end - start));
    SendMessageW(memo, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(piece.c_str()));
    start = end;
  } while (start < text.size());
  SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(memo, nullptr, TRUE);
}

// The clipboard's text, when it has any.
std::optional<std::wstring> ClipboardText(HWND owner) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      text.emplace(characters);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

LRESULT CALLBACK MemoMessages(HWND memo, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  switch (message) {
  case WM_GETDLGCODE:
    // Moving into a text area with Tab must not select its text, but the
    // dialog keys select all of an edit control that says it handles
    // selections.
    return DefSubclassProc(memo, message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
  case WM_KEYDOWN:
    if (HandleMemoKey(memo, wParam)) {
      return 0;
    }
    break;
  case WM_CHAR:
    // The characters of Ctrl+A and Ctrl+V, handled as keys above.
    if (wParam == 0x01 || wParam == 0x16) {
      return 0;
    }
    break;
  case WM_PASTE:
    if (const auto text = ClipboardText(memo)) {
      InsertText(memo, WithCrLf(*text), true);
    }
    return 0;
  default:
    break;
  }
  return DefSubclassProc(memo, message, wParam, lParam);
}

// The control's position of UTF-8 byte `offset` of `text`: UTF-16 units
// before it. A byte inside a character stands for the character.
LONG MemoPosition(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() &&
         (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
    --offset;
  }
  LONG position = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      // A four-byte sequence is a surrogate pair.
      position += byte >= 0xF0 ? 2 : 1;
    }
  }
  return position;
}

} // namespace

HWND CreateMemo(HWND parent, int id) {
  const HWND memo = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
          ES_WANTRETURN,
      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (memo == nullptr) {
    throw Exception("Cannot create a text area");
  }
  // Without this an EDIT control takes 30,000 characters at most.
  SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(memo, MemoMessages, 0, 0);
  return memo;
}

bool HandleMemoKey(HWND memo, WPARAM key) {
  const bool control = KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
  if (control && key == 'A') {
    SendMessageW(memo, EM_SETSEL, 0, -1);
    return true;
  }
  if ((control && key == 'V') || (key == VK_INSERT && KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL))) {
    SendMessageW(memo, WM_PASTE, 0, 0);
    return true;
  }
  return false;
}

std::wstring WithCrLf(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') {
      result += text[i];
      continue;
    }
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      ++i;
    }
    result += L"\r\n";
  }
  return result;
}

std::string MemoText(HWND memo) {
  const int length = GetWindowTextLengthW(memo);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(memo, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

void SetMemoText(HWND memo, std::string_view text) {
  SetWindowTextW(memo, L"");
  InsertText(memo, Utf16(text), false);
  SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

void ReplaceMemoText(HWND memo, std::string_view text) {
  SendMessageW(memo, EM_SETSEL, 0, -1);
  InsertText(memo, Utf16(text), true);
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

void SelectMemoText(HWND memo, std::size_t anchor, std::size_t caret) {
  const std::string text = MemoText(memo);
  SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(MemoPosition(text, anchor)),
               static_cast<LPARAM>(MemoPosition(text, caret)));
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

} // namespace bytesetasm::win32
