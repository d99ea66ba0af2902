#include "app/win32/memo.h"

#include "rtl/utf16_text.h"
#include "rtl/exception.h"

#include <commctrl.h>

namespace bytesetasm::win32 {

namespace {

// Moving into a text area with Tab must not select its text, but the dialog
// keys select all of an edit control that says it handles selections.
LRESULT CALLBACK KeepSelectionOnFocus(HWND memo, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  const LRESULT result = DefSubclassProc(memo, message, wParam, lParam);
  if (message == WM_GETDLGCODE) {
    return result & ~static_cast<LRESULT>(DLGC_HASSETSEL);
  }
  return result;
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
  SetWindowSubclass(memo, KeepSelectionOnFocus, 0, 0);
  return memo;
}

std::string MemoText(HWND memo) {
  const int length = GetWindowTextLengthW(memo);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(memo, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

void SetMemoText(HWND memo, std::string_view text) {
  SetWindowTextW(memo, Utf16(text).c_str());
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

void ReplaceMemoText(HWND memo, std::string_view text) {
  SendMessageW(memo, EM_SETSEL, 0, -1);
  SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

} // namespace bytesetasm::win32
