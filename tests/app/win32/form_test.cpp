// The Win32 window as it opens, as it is resized and as it is clicked: caption,
// size, font, controls and their places, tab order, the editors' behaviour,
// the start-up text, and the clicks with the boxes they show.
#include "app/win32/application.h"
#include "app/win32/text_area.h"
#include "app/win32/unit1.h"
#include "form/application_title.h"
#include "recorded_boxes.h"
#include "rtl/utf16_text.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <imm.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bytesetasm::win32 {
namespace {

using testing::RecordedBoxes;

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};

void PrintTo(const Rect& rect, std::ostream* out) {
  *out << rect.left << "," << rect.top << " " << rect.width << "x" << rect.height;
}

// A control's place in its parent's client area.
Rect Place(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Rect ClientSize(HWND window) {
  RECT rect;
  GetClientRect(window, &rect);
  return {0, 0, rect.right, rect.bottom};
}

std::wstring Text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), text.size())));
  return text;
}

// Handles what the messages queued so far cause, as the message loop would.
void ProcessQueuedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TApplication::Instance().ProcessMessage(message);
  }
}

// A key as the keyboard sends it to the focused control, through the loop.
void PressKey(WPARAM key) {
  const HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
  ProcessQueuedMessages();
}

void ResizeClient(const TForm1& form, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, GetWindowLongW(form.Handle(), GWL_STYLE), FALSE,
                     GetWindowLongW(form.Handle(), GWL_EXSTYLE));
  SetWindowPos(form.Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::pair<DWORD, DWORD> Selection(HWND memo) {
  DWORD start = 0, end = 0;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// Holds keys down in the thread's keyboard state (what GetKeyState reads)
// while it lives.
class HeldKeys {
public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(FSaved);
    BYTE state[256];
    std::copy(std::begin(FSaved), std::end(FSaved), state);
    for (const int key : keys) {
      state[key] = 0x80;
    }
    SetKeyboardState(state);
  }
  ~HeldKeys() { SetKeyboardState(FSaved); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

private:
  BYTE FSaved[256];
};

void SetClipboardText(HWND owner, const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* characters = static_cast<wchar_t*>(GlobalLock(data));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, characters);
  GlobalUnlock(data);
  SetClipboardData(CF_UNICODETEXT, data);
  CloseClipboard();
}

// The window lower than its minimum size, which it never takes itself: its
// own answer to WM_GETMINMAXINFO is left out.
LRESULT CALLBACK WithoutMinimumSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_GETMINMAXINFO) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// The test program's file name gives the title every box carries.
std::wstring Title() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Utf16(ApplicationTitle(Utf8(path)));
}

TEST(Win32Form, WindowProperties) {
  TForm1 form;
  EXPECT_EQ(Text(form.Handle()), L"汇编与字节集互转(易语言专用) by Varnok");
  EXPECT_EQ(ClientSize(form.Handle()), (Rect{0, 0, 472, 535}));
  const LONG style = GetWindowLongW(form.Handle(), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL | WS_MAXIMIZE | WS_MINIMIZE), 0);
  EXPECT_EQ(GetMenu(form.Handle()), nullptr);
  EXPECT_EQ(GetParent(form.Handle()), nullptr);
  EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), nullptr);
  EXPECT_EQ(GetClassLongPtrW(form.Handle(), GCLP_HBRBACKGROUND),
            reinterpret_cast<ULONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(TApplication::Instance().MainWindow(), form.Handle());
}

// An icon's width in pixels.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    return 0;
  }
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The test program carries the program's icon resource, as bytesetasm.exe
// does: the window class takes it in both sizes instead of Windows' default.
TEST(Win32Form, ClassIconsAreTheProgramIcon) {
  TForm1 form;
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), GCLP_HICON));
  const auto smallIcon = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), GCLP_HICONSM));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(smallIcon, nullptr);
  EXPECT_NE(icon, LoadIconW(nullptr, IDI_APPLICATION));
  EXPECT_EQ(IconWidth(icon), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(IconWidth(smallIcon), GetSystemMetrics(SM_CXSMICON));
}

TEST(Win32Form, ControlsAtDesignSize) {
  TForm1 form;
  const struct {
    HWND control;
    HWND parent;
    Rect place;
    const wchar_t* className;
    const wchar_t* text;
  } expected[] = {
      {form.scPanel1, form.Handle(), {0, 0, 472, 209}, L"TscPanel", L""},
      {form.scLabel1, form.scPanel1, {0, 0, 472, 13}, L"Static", L"字节区"},
      {form.cxMemo1, form.scPanel1, {0, 13, 472, 196}, L"TcxMemo", L"\r\n"},
      {form.scPanel3, form.Handle(), {0, 209, 472, 79}, L"TscPanel", L""},
      {form.scButton1, form.scPanel3, {40, 24, 100, 35}, L"Button", L"字节集转汇编"},
      {form.scButton2, form.scPanel3, {332, 24, 100, 35}, L"Button", L"汇编转字节集"},
      {form.scPanel2, form.Handle(), {0, 288, 472, 247}, L"TscPanel", L""},
      {form.scLabel2, form.scPanel2, {0, 0, 472, 13}, L"Static", L"汇编区"},
      {form.cxMemo2, form.scPanel2, {0, 13, 472, 234}, L"TcxMemo", L""},
  };
  for (const auto& row : expected) {
    SCOPED_TRACE(::testing::PrintToString(row.place));
    EXPECT_EQ(GetParent(row.control), row.parent);
    EXPECT_EQ(Place(row.control), row.place);
    wchar_t className[32];
    GetClassNameW(row.control, className, 32);
    EXPECT_EQ(_wcsicmp(className, row.className), 0) << Utf8(className);
    EXPECT_EQ(Text(row.control), row.text);
  }
}

// Tahoma 8 pt, 11 pixels high at 96 dots per inch, on every control.
TEST(Win32Form, Font) {
  TForm1 form;
  for (const HWND control :
       {form.cxMemo1, form.scLabel1, form.cxMemo2, form.scLabel2, form.scButton1, form.scButton2}) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW description{};
    ASSERT_NE(GetObjectW(font, sizeof description, &description), 0);
    EXPECT_EQ(description.lfHeight, -11);
    EXPECT_EQ(std::wstring(description.lfFaceName), L"Tahoma");
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_FALSE(description.lfItalic || description.lfUnderline || description.lfStrikeOut);
  }
}

// Moved to a monitor of 120 dots per inch, the window takes the size Windows
// suggests and scales its font and layout by 1.25 (MulDiv rounds halves up).
TEST(Win32Form, MonitorResolutionChange) {
  TForm1 form;
  constexpr UINT kDpi = 120;
  RECT suggested{20, 20, 20 + 590, 20 + 669};
  AdjustWindowRectExForDpi(&suggested, GetWindowLongW(form.Handle(), GWL_STYLE), FALSE,
                           GetWindowLongW(form.Handle(), GWL_EXSTYLE), kDpi);
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi),
               reinterpret_cast<LPARAM>(&suggested));

  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  EXPECT_EQ((Rect{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top}),
            (Rect{suggested.left, suggested.top, suggested.right - suggested.left,
                  suggested.bottom - suggested.top}));
  const Rect client = ClientSize(form.Handle());
  EXPECT_EQ(Place(form.scPanel1), (Rect{0, 0, client.width, 261}));
  EXPECT_EQ(Place(form.scPanel2), (Rect{0, client.height - 309, client.width, 309}));
  EXPECT_EQ(Place(form.scPanel3), (Rect{0, 261, client.width, client.height - 261 - 309}));
  EXPECT_EQ(Place(form.scLabel1), (Rect{0, 0, client.width, 16}));
  EXPECT_EQ(Place(form.cxMemo1), (Rect{0, 16, client.width, 245}));
  EXPECT_EQ(Place(form.cxMemo2), (Rect{0, 16, client.width, 293}));
  EXPECT_EQ(Place(form.scButton1), (Rect{50, 30, 125, 44}));
  EXPECT_EQ(Place(form.scButton2), (Rect{415, 30, 125, 44}));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.scButton1, WM_GETFONT, 0, 0)), sizeof font,
             &font);
  EXPECT_EQ(font.lfHeight, -13);
}

struct ResizeRow {
  const char* name;
  int width, height;
  int middleHeight;
};

void PrintTo(const ResizeRow& row, std::ostream* out) {
  *out << row.name;
}

class Win32FormResize : public ::testing::TestWithParam<ResizeRow> {};

// The upper area keeps 209 at the top and the lower one 247 at the bottom; the
// middle band takes what is left (also below the window's minimum size).
TEST_P(Win32FormResize, KeepsTheAreasHeights) {
  const ResizeRow& row = GetParam();
  TForm1 form;
  SetWindowSubclass(form.Handle(), WithoutMinimumSize, 0, 0);
  ResizeClient(form, row.width, row.height);
  ASSERT_EQ(ClientSize(form.Handle()), (Rect{0, 0, row.width, row.height}));
  EXPECT_EQ(Place(form.scPanel1), (Rect{0, 0, row.width, 209}));
  EXPECT_EQ(Place(form.scPanel2), (Rect{0, row.height - 247, row.width, 247}));
  EXPECT_EQ(Place(form.scPanel3), (Rect{0, 209, row.width, row.middleHeight}));
  EXPECT_EQ(Place(form.cxMemo1), (Rect{0, 13, row.width, 196}));
  EXPECT_EQ(Place(form.cxMemo2), (Rect{0, 13, row.width, 234}));
  EXPECT_EQ(Place(form.scLabel1), (Rect{0, 0, row.width, 13}));
  EXPECT_EQ(Place(form.scLabel2), (Rect{0, 0, row.width, 13}));
  EXPECT_EQ(Place(form.scButton1), (Rect{40, 24, 100, 35}));
  EXPECT_EQ(Place(form.scButton2), (Rect{332, 24, 100, 35}));
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32FormResize,
                         ::testing::Values(ResizeRow{"enlarged", 640, 700, 700 - 209 - 247},
                                           ResizeRow{"narrower", 300, 535, 79},
                                           ResizeRow{"exactly_no_middle_band", 472, 456, 0},
                                           ResizeRow{"below_the_two_areas", 200, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The smallest client area keeps every control in sight: the second button's
// right edge across, the two areas and the buttons between them down. It
// grows with the monitor's resolution.
TEST(Win32Form, MinimumSize) {
  TForm1 form;
  ResizeClient(form, 100, 100);
  EXPECT_EQ(ClientSize(form.Handle()), (Rect{0, 0, 432, 515}));
  EXPECT_EQ(Place(form.scPanel3), (Rect{0, 209, 432, 59}));
  EXPECT_EQ(Place(form.scButton2), (Rect{332, 24, 100, 35}));

  constexpr UINT kDpi = 120;
  RECT suggested{0, 0, 800, 800};
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi),
               reinterpret_cast<LPARAM>(&suggested));
  MINMAXINFO limits{};
  SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT frame{0, 0, 540, 644};
  AdjustWindowRectExForDpi(&frame, GetWindowLongW(form.Handle(), GWL_STYLE), FALSE,
                           GetWindowLongW(form.Handle(), GWL_EXSTYLE), kDpi);
  EXPECT_EQ(limits.ptMinTrackSize.x, frame.right - frame.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, frame.bottom - frame.top);
}

// Lower than the two areas (456), the lower area lies on top of the upper
// one, as in the Qt window, where the later created panel is on top; the
// upper area shows above it and keeps its size.
TEST(Win32Form, LowerAreaOnTopBelowTheTwoAreas) {
  TForm1 form;
  SetWindowSubclass(form.Handle(), WithoutMinimumSize, 0, 0);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  ResizeClient(form, 472, 300);
  ProcessQueuedMessages();
  ASSERT_EQ(ClientSize(form.Handle()), (Rect{0, 0, 472, 300}));
  EXPECT_EQ(Place(form.cxMemo1), (Rect{0, 13, 472, 196}));
  const auto at = [&](int x, int y) {
    POINT point{x, y};
    ClientToScreen(form.Handle(), &point);
    return WindowFromPoint(point);
  };
  // The lower panel starts at 300 - 247 = 53, its text area at 66.
  EXPECT_EQ(at(200, 40), form.cxMemo1);
  EXPECT_EQ(at(200, 100), form.cxMemo2);
  EXPECT_EQ(at(200, 200), form.cxMemo2);

  // Back at its height the upper area is whole again.
  ResizeClient(form, 472, 535);
  ProcessQueuedMessages();
  EXPECT_EQ(at(200, 200), form.cxMemo1);
}

TEST(Win32Form, TabOrder) {
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  ProcessQueuedMessages();
  ASSERT_EQ(GetFocus(), form.cxMemo1);
  for (const HWND next : {form.cxMemo2, form.scButton1, form.scButton2, form.cxMemo1}) {
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
  }
  for (const HWND control :
       {form.scLabel1, form.scLabel2, form.scPanel1, form.scPanel2, form.scPanel3}) {
    EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP, 0);
  }
}

TEST(Win32Form, StartUpText) {
  TForm1 form;
  EXPECT_EQ(TextAreaText(form.cxMemo1), "\r\n");
  DWORD start = 1, end = 1;
  SendMessageW(form.cxMemo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(TextAreaText(form.cxMemo2), "");
}

// What the user first types lands in front of the start-up line break; Enter
// in an editor breaks the line and clicks no button; Escape closes nothing.
TEST(Win32Form, EditorBehaviour) {
  RecordedBoxes boxes;
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  ProcessQueuedMessages();
  ASSERT_EQ(GetFocus(), form.cxMemo1);
  for (const wchar_t key : std::wstring(L"{ 85 }")) {
    PostMessageW(form.cxMemo1, WM_CHAR, key, 1);
  }
  ProcessQueuedMessages();
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 85 }\r\n");

  PressKey(VK_RETURN);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 85 }\r\n\r\n");
  EXPECT_EQ(TextAreaText(form.cxMemo2), "");
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(IsWindow(form.scPanel1));
  EXPECT_TRUE(IsWindowVisible(form.Handle()));

  for (const HWND memo : {form.cxMemo1, form.cxMemo2}) {
    const LONG style = GetWindowLongW(memo, GWL_STYLE);
    EXPECT_EQ(style & (ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL),
              ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    // Lines wrap at the right edge.
    EXPECT_EQ(style & (ES_AUTOHSCROLL | WS_HSCROLL | ES_READONLY), 0);
    // No limit of 30,000 characters.
    EXPECT_GT(SendMessageW(memo, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFF0);
  }
  for (const HWND button : {form.scButton1, form.scButton2}) {
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  }

  // Moving into an editor with text does not select it.
  SetTextAreaText(form.cxMemo2, "ab\r\n");
  SetFocus(form.cxMemo1);
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), form.cxMemo2);
  DWORD start = 1, end = 1;
  SendMessageW(form.cxMemo2, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end);
}

// Ctrl+A selects all in both areas, by the program's own key handling: the
// EDIT control of Windows does not do it (Wine's does).
TEST(Win32Form, CtrlASelectsAll) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "{ 85 }\r\nab\r\n");
  SetTextAreaText(form.cxMemo2, "push  ebp\r\n");
  const HeldKeys control{VK_CONTROL};
  for (const HWND memo : {form.cxMemo1, form.cxMemo2}) {
    SendMessageW(memo, EM_SETSEL, 2, 2);
    EXPECT_TRUE(HandleTextAreaKey(memo, 'A'));
    const auto length = static_cast<DWORD>(GetWindowTextLengthW(memo));
    EXPECT_EQ(Selection(memo), std::pair(DWORD{0}, length));
  }
  EXPECT_FALSE(HandleTextAreaKey(form.cxMemo1, 'B'));
  const HeldKeys controlAlt{VK_CONTROL, VK_MENU};
  EXPECT_FALSE(HandleTextAreaKey(form.cxMemo1, 'A'));
}

struct LineBreakRow {
  const char* name;
  const wchar_t* pasted;
  const char* text; // the upper area's text after the paste at start-up
};

void PrintTo(const LineBreakRow& row, std::ostream* out) {
  *out << row.name;
}

class Win32FormLineBreaks : public ::testing::TestWithParam<LineBreakRow> {};

// The areas hold CR LF only: pasted text has its lone LF and lone CR made
// CR LF, as in the Qt window.
TEST_P(Win32FormLineBreaks, PasteMakesCrLf) {
  const LineBreakRow& row = GetParam();
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  ProcessQueuedMessages();
  ASSERT_EQ(GetFocus(), form.cxMemo1);
  SetClipboardText(form.Handle(), row.pasted);
  {
    const HeldKeys control{VK_CONTROL};
    PressKey('V');
  }
  EXPECT_EQ(TextAreaText(form.cxMemo1), row.text);
  // Shift+Insert pastes the same way, here in the lower area.
  SetFocus(form.cxMemo2);
  {
    const HeldKeys shift{VK_SHIFT};
    PressKey(VK_INSERT);
  }
  std::string text = row.text;
  text.resize(text.size() - 2);
  EXPECT_EQ(TextAreaText(form.cxMemo2), text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Win32FormLineBreaks,
    ::testing::Values(LineBreakRow{"lf", L"{ 85,\n139 }\n", "{ 85,\r\n139 }\r\n\r\n"},
                      LineBreakRow{"cr", L"{ 85,\r139 }\r", "{ 85,\r\n139 }\r\n\r\n"},
                      LineBreakRow{"cr_lf", L"a\r\nb", "a\r\nb\r\n"},
                      LineBreakRow{"cr_cr_lf", L"a\r\r\nb", "a\r\n\r\nb\r\n"},
                      LineBreakRow{"lf_cr", L"a\n\rb", "a\r\n\r\nb\r\n"},
                      LineBreakRow{"chinese_and_a_pair", L"中\n😀", "中\r\n😀\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed line feed (Ctrl+Enter) or carriage return breaks the line with CR LF.
TEST(Win32Form, TypedLineBreaksAreCrLf) {
  TForm1 form;
  for (const wchar_t key : {L'a', L'\n', L'b', L'\r', L'c'}) {
    SendMessageW(form.cxMemo1, WM_CHAR, key, 1);
  }
  EXPECT_EQ(TextAreaText(form.cxMemo1), "a\r\nb\r\nc\r\n");
}

// A paste longer than the pieces the text goes in as is one step of undo.
TEST(Win32Form, LongPasteIsOneUndoStep) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "old\r\n");
  SendMessageW(form.cxMemo1, EM_SETSEL, 0, -1);
  std::wstring pasted = L"{ ";
  for (int i = 0; i < 3000; ++i) {
    pasted += L"139, ";
  }
  pasted += L"195 }\n";
  SetClipboardText(form.Handle(), pasted);
  SendMessageW(form.cxMemo1, WM_PASTE, 0, 0);
  pasted.back() = L'\r';
  EXPECT_EQ(TextAreaText(form.cxMemo1), Utf8(pasted + L"\n"));
  SendMessageW(form.cxMemo1, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "old\r\n");
}

// Enter on a focused button clicks it.
TEST(Win32Form, EnterOnAFocusedButton) {
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  SetTextAreaText(form.cxMemo1, "{ 195 }\r\n");
  SetFocus(form.scButton1);
  PressKey(VK_RETURN);
  EXPECT_EQ(TextAreaText(form.cxMemo2), "ret  \r\n");
}

struct ClickRow {
  const char* name;
  ListingOptions options;
  bool assemble;     // 汇编转字节集 instead of 字节集转汇编
  const char* upper; // the areas' texts before the click
  const char* lower;
  const char* upperAfter; // and after it
  const char* lowerAfter;
  const wchar_t* boxText; // nullptr: no box
  UINT boxIcon;
};

void PrintTo(const ClickRow& row, std::ostream* out) {
  *out << row.name;
}

class Win32FormClick : public ::testing::TestWithParam<ClickRow> {};

TEST_P(Win32FormClick, ChangesAreasAndShowsBox) {
  const ClickRow& row = GetParam();
  RecordedBoxes boxes;
  TForm1 form(row.options);
  SetTextAreaText(form.cxMemo1, row.upper);
  SetTextAreaText(form.cxMemo2, row.lower);

  Click(row.assemble ? form.scButton2 : form.scButton1);

  EXPECT_EQ(TextAreaText(form.cxMemo1), row.upperAfter);
  EXPECT_EQ(TextAreaText(form.cxMemo2), row.lowerAfter);
  if (row.boxText == nullptr) {
    EXPECT_TRUE(boxes.Boxes().empty());
    return;
  }
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, row.boxText);
  EXPECT_EQ(boxes.Boxes()[0].icon, row.boxIcon);
  EXPECT_EQ(boxes.Boxes()[0].caption, Title());
  EXPECT_EQ(boxes.Owners()[0], form.Handle());
}

const ListingOptions kX86{};
const ListingOptions kBigEndian{.arch = csaX86, .mode = {csm32, csmBigEndian}};
const ListingOptions kNoArchitecture{.arch = csaUnknown};

INSTANTIATE_TEST_SUITE_P(
    Rows, Win32FormClick,
    ::testing::Values(
        ClickRow{"listing", kX86, false, "{ 85, 139, 236 }\r\n", "old text\r\n",
                 "{ 85, 139, 236 }\r\n", "push  ebp\r\nmov  ebp, esp\r\n", nullptr, 0},
        ClickRow{"start_up_text_lists_nothing", kX86, false, "\r\n", "old\r\n", "\r\n", "", nullptr,
                 0},
        ClickRow{"invalid_item", kX86, false, "{ 85 , 139 }\r\n", "old\r\n", "{ 85 , 139 }\r\n", "",
                 L"'85 ' is not a valid integer value.", MB_ICONERROR},
        ClickRow{"chinese_item", kX86, false, "{ 85，139 }\r\n", "", "{ 85，139 }\r\n", "",
                 L"'85，139' is not a valid integer value.", MB_ICONERROR},
        ClickRow{"disassembler_does_not_open", kBigEndian, false, "{ 85 }\r\n", "old\r\n",
                 "{ 85 }\r\n", "", L"转换出错!", 0},
        ClickRow{"exception_leaves_the_handler", kNoArchitecture, false, "{ 85 }\r\n", "",
                 "{ 85 }\r\n", "", L"Unknown Architecture.", MB_ICONERROR},
        ClickRow{"assembled", kX86, true, "\r\n", "push  ebp\r\nmov  ebp, esp\r\n",
                 "{ 85, 137, 229 }\r\n", "push  ebp\r\nmov  ebp, esp\r\n", nullptr, 0},
        ClickRow{"assembled_with_a_warning", kX86, true, "{ x }\r\n",
                 "nop\r\nmov eax, 1\r\njmp 3\r\n", "{ 144, 184, 1, 0, 0, 0, 235, 251 }\r\n",
                 "nop\r\nmov eax, 1\r\njmp 3\r\n",
                 L"警告：第 3 行：跳转目标 0x3 位于第 2 "
                 L"行的指令内部；它之前的代码长度可能已改变（请给出原字节集，或使用标号）",
                 MB_ICONWARNING},
        ClickRow{"assembly_error", kX86, true, "{ 1 }\r\n", "mvo eax, 1\r\n", "{ 1 }\r\n",
                 "mvo eax, 1\r\n", L"第 1 行，第 1 列：未知指令 'mvo'\nmvo eax, 1", MB_ICONERROR}),
    [](const auto& info) { return std::string(info.param.name); });

// 汇编转字节集 twice with an edit between: the first click rewrites the
// jump's target in the lower area (one undo step), so the second takes the
// new literal as the original of the same listing and the jump still
// reaches ret.
TEST(Win32Form, SecondAssemblyClickAfterAnEdit) {
  RecordedBoxes boxes;
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "{ 235, 4, 141, 116, 38, 0, 195 }\r\n");
  SetTextAreaText(form.cxMemo2, "jmp  6\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n");
  Click(form.scButton2);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 235, 5, 141, 116, 38, 0, 64, 195 }\r\n");
  ASSERT_EQ(TextAreaText(form.cxMemo2), "jmp  7\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n");
  SendMessageW(form.cxMemo2, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(form.cxMemo2), "jmp  6\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n");
  SendMessageW(form.cxMemo2, EM_UNDO, 0, 0); // redo: the classic control's undo toggles
  SetTextAreaText(form.cxMemo2, "jmp  7\r\nlea  esi, [esi]\r\ninc  ecx\r\nret  \r\n");
  Click(form.scButton2);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 235, 5, 141, 116, 38, 0, 65, 195 }\r\n");
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The window listed the lower area from the upper one: the literal is the
// original however the listing is edited (the branches' new number 7 is the
// original's second ret, now at 8, said in a warning), until another literal is
// put in the upper area; then its bytes are checked and, this text reading
// as the listing of its own bytes, not used.
TEST(Win32Form, ListedUpperAreaIsTheOriginalUntilChanged) {
  RecordedBoxes boxes;
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "{ 235, 4, 116, 2, 64, 64, 195, 195 }\r\n");
  Click(form.scButton1);
  SetTextAreaText(form.cxMemo2,
                  "jmp  7\r\nje  7\r\nnop\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n");
  Click(form.scButton2);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n");
  // The numbers read both ways: the original's reading, said.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].icon, static_cast<UINT>(MB_ICONWARNING));

  SetTextAreaText(form.cxMemo1, "{ 64, 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n");
  Click(form.scButton2);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n");
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].icon, static_cast<UINT>(MB_ICONWARNING));
}

// The text a click replaces comes back with the editor's undo (Ctrl+Z).
TEST(Win32Form, ClickIsOneUndoStep) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "{ 195 }\r\n");
  SetTextAreaText(form.cxMemo2, "old text\r\n");
  Click(form.scButton1);
  ASSERT_EQ(TextAreaText(form.cxMemo2), "ret  \r\n");
  SendMessageW(form.cxMemo2, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(form.cxMemo2), "old text\r\n");
}

// A long text a click writes is one undo step too.
TEST(Win32Form, LongClickResultIsOneUndoStep) {
  TForm1 form;
  std::string literal = "{ ";
  for (int i = 0; i < 3000; ++i) {
    literal += "144, ";
  }
  literal += "195 }\r\n";
  SetTextAreaText(form.cxMemo1, "old\r\n");
  SetTextAreaText(form.cxMemo2, "nop\r\n");
  ReplaceTextAreaText(form.cxMemo1, literal);
  ASSERT_EQ(TextAreaText(form.cxMemo1), literal);
  SendMessageW(form.cxMemo1, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "old\r\n");
}

struct SelectionRow {
  const char* name;
  TFormArea area;
  std::optional<std::string> newText; // the area's new text, if the update has one
  std::size_t anchor, caret;          // bytes of the area's UTF-8 text
  DWORD start, end;                   // the control's selection, in UTF-16 units
  DWORD caretAt;
};

void PrintTo(const SelectionRow& row, std::ostream* out) {
  *out << row.name;
}

class Win32FormSelection : public ::testing::TestWithParam<SelectionRow> {};

// An update's selection is made after the areas' texts and before the box:
// the byte offsets of the UTF-8 text become the control's UTF-16 positions,
// the caret is at `caret`, and the area has the focus.
TEST_P(Win32FormSelection, LeadsToTheError) {
  const SelectionRow& row = GetParam();
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  // "中" is 3 bytes and 1 unit, "😀" 4 bytes and 2 units.
  SetTextAreaText(form.cxMemo1, "{ 85, 中x, 1 }\r\n");
  SetTextAreaText(form.cxMemo2, "nop\r\n");
  SetFocus(form.scButton1);
  const HWND memo = row.area == TFormArea::Upper ? form.cxMemo1 : form.cxMemo2;

  std::pair<DWORD, DWORD> selectionAtBox;
  HWND focusAtBox = nullptr;
  TApplication::Instance().SetMessageBoxPresenter([&](HWND, const MessageBoxRequest&) {
    selectionAtBox = Selection(memo);
    focusAtBox = GetFocus();
  });
  TFormUpdate update;
  (row.area == TFormArea::Upper ? update.upperText : update.lowerText) = row.newText;
  update.selection = TFormSelection{row.area, row.anchor, row.caret};
  update.box = TFormBox{TFormBoxKind::Error, "error"};
  form.ApplyUpdate(update);
  TApplication::Instance().SetMessageBoxPresenter(ShowMessageBox);

  EXPECT_EQ(selectionAtBox, std::pair(row.start, row.end));
  EXPECT_EQ(focusAtBox, memo);
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_EQ(Selection(memo), std::pair(row.start, row.end));
  // The caret is drawn at the character `caret` stands for.
  POINT caret{};
  GetCaretPos(&caret);
  const auto expected = static_cast<DWORD>(SendMessageW(memo, EM_POSFROMCHAR, row.caretAt, 0));
  EXPECT_EQ(caret.x, static_cast<short>(LOWORD(expected)));
  EXPECT_EQ(caret.y, static_cast<short>(HIWORD(expected)));
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32FormSelection,
                         ::testing::Values(
                             // The item "中x" of the unchanged upper area: bytes 6 to 10.
                             SelectionRow{"invalid_item", TFormArea::Upper, std::nullopt, 6, 10, 6,
                                          8, 8},
                             // Line 2 of a new listing: the anchor at its end, the caret in front
                             // of "mvo", behind "😀 ".
                             SelectionRow{"assembly_error", TFormArea::Lower,
                                          "nop\r\n😀 mvo 中\r\nret\r\n", 17, 10, 8, 13, 8},
                             // Offsets past the end or inside a character stand for the end and
                             // the character.
                             SelectionRow{"clamped", TFormArea::Lower, "a中\r\n", 99, 2, 1, 4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A selection far down a long text is scrolled into view.
TEST(Win32Form, SelectionIsScrolledIntoView) {
  RecordedBoxes boxes;
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  std::string listing;
  for (int line = 0; line < 300; ++line) {
    listing += "nop\r\n";
  }
  const std::size_t line250 = 250 * 5;
  TFormUpdate update;
  update.lowerText = listing;
  update.selection = TFormSelection{TFormArea::Lower, line250 + 3, line250};
  form.ApplyUpdate(update);
  EXPECT_GT(SendMessageW(form.cxMemo2, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The caret's line lies inside the area (ASCII text: bytes are positions).
  const auto caret = static_cast<DWORD>(SendMessageW(form.cxMemo2, EM_POSFROMCHAR, line250, 0));
  RECT client;
  GetClientRect(form.cxMemo2, &client);
  const auto top = static_cast<short>(HIWORD(caret));
  EXPECT_GE(top, 0);
  EXPECT_LT(top, client.bottom);
}

// An exception that leaves a click handler is shown in the error box, and the
// message loop goes on: the next click is handled too.
TEST(Win32Form, LoopGoesOnAfterAnException) {
  RecordedBoxes boxes;
  TForm1 form(kNoArchitecture);
  for (int click = 1; click <= 2; ++click) {
    PostMessageW(form.scButton1, BM_CLICK, 0, 0);
    ProcessQueuedMessages();
    ASSERT_EQ(boxes.Boxes().size(), static_cast<std::size_t>(click));
    EXPECT_EQ(boxes.Boxes().back().text, L"Unknown Architecture.");
    EXPECT_TRUE(IsWindow(form.Handle()));
  }
}

// --- The text areas: the program's own control ---

// The area's rows as it reports them: where each starts.
std::vector<std::size_t> RowStarts(HWND memo) {
  std::vector<std::size_t> starts;
  const LRESULT count = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    starts.push_back(static_cast<std::size_t>(SendMessageW(memo, EM_LINEINDEX, row, 0)));
  }
  return starts;
}

POINT PositionOf(HWND memo, std::size_t character) {
  const auto point = static_cast<DWORD>(SendMessageW(memo, EM_POSFROMCHAR, character, 0));
  return {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
}

// The width of `text` in the area's font, as GDI measures it.
int TextWidth(HWND memo, std::wstring_view text) {
  const HDC dc = GetDC(memo);
  const HGDIOBJ saved =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(memo, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, saved);
  ReleaseDC(memo, dc);
  return size.cx;
}

std::wstring ByteSetText(int items) {
  std::wstring text = L"{ ";
  for (int i = 0; i < items; ++i) {
    text += std::to_wstring((i * 37) % 256) + L", ";
  }
  return text + L"195 }";
}

bool IsBlank(wchar_t unit) {
  return unit == L' ' || unit == L'\t';
}

// A literal, a word longer than a row and short lines: every wrapped row
// holds what fits in the area's width (the client width less the margins on
// both sides), ends after a blank unless its word alone is wider than the
// area, and the next row's first word would not have fitted; line breaks
// start rows.
TEST(Win32TextArea, WrapsAtTheRightEdge) {
  TForm1 form;
  const std::wstring text = ByteSetText(400) + L"\r\n" + std::wstring(300, L'x') + L" end\r\n" +
                            L"short\r\n\r\n中文字节集 " + ByteSetText(40) + L"\r\n";
  SetTextAreaText(form.cxMemo1, Utf8(text));
  const std::vector<std::size_t> rows = RowStarts(form.cxMemo1);
  ASSERT_GT(rows.size(), 20u);
  const int margin = PositionOf(form.cxMemo1, 0).x;
  RECT client;
  GetClientRect(form.cxMemo1, &client);
  const int width = client.right - 2 * margin;
  ASSERT_GT(width, 300);
  EXPECT_GE(margin, 1);

  std::size_t lineBreaks = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row);
    const std::size_t start = rows[row];
    const std::size_t next = row + 1 < rows.size() ? rows[row + 1] : text.size();
    ASSERT_LT(start, next + (row + 1 == rows.size() ? 1 : 0));
    const std::wstring_view content(text.data() + start, next - start);
    // Each row lies one line height below the one before.
    EXPECT_EQ(PositionOf(form.cxMemo1, start).x, margin);
    if (row > 0) {
      EXPECT_GT(PositionOf(form.cxMemo1, start).y, PositionOf(form.cxMemo1, rows[row - 1]).y);
    }
    if (content.ends_with(L"\r\n")) {
      ++lineBreaks;
      EXPECT_LE(TextWidth(form.cxMemo1, content.substr(0, content.size() - 2)), width);
      continue;
    }
    if (row + 1 == rows.size()) {
      continue;
    }
    std::wstring_view word(text.data() + next, text.size() - next);
    word = word.substr(0, std::min(word.find_first_of(L" \r"), word.size()));
    if (IsBlank(content.back())) {
      const std::size_t kept = content.find_last_not_of(L" \t") + 1;
      EXPECT_LE(TextWidth(form.cxMemo1, content.substr(0, kept)), width);
      EXPECT_GT(TextWidth(form.cxMemo1, std::wstring(content) + std::wstring(word)), width);
    } else {
      // Inside a word wider than the area: as many of its characters as fit.
      EXPECT_LE(TextWidth(form.cxMemo1, content), width);
      EXPECT_GT(TextWidth(form.cxMemo1, std::wstring(content) + text[next]), width);
    }
  }
  EXPECT_EQ(lineBreaks, 5u);
  // The last row is the empty one after the last line break.
  EXPECT_EQ(rows.back(), text.size());
}

// A change re-wraps only the rows it reaches; the rows are always those of
// the same text put in afresh (the lower area has the same width).
TEST(Win32TextArea, EditsWrapLikeTheTextPutInAfresh) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, Utf8(ByteSetText(600) + L"\r\n" + ByteSetText(50)));
  const wchar_t* const insertions[] = {
      L"",
      L"1",
      L"1234567",
      L", ",
      L"  ",
      L"\r\n",
      L"中文",
      L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
  unsigned seed = 12345;
  const auto random = [&](std::size_t bound) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 8) % bound);
  };
  for (int edit = 0; edit < 150; ++edit) {
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(form.cxMemo1));
    const std::size_t start = random(length + 1);
    const std::size_t end = std::min(length, start + random(3) * random(12));
    const wchar_t* inserted = insertions[random(std::size(insertions))];
    SendMessageW(form.cxMemo1, EM_SETSEL, start, end);
    SendMessageW(form.cxMemo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted));
    SetTextAreaText(form.cxMemo2, TextAreaText(form.cxMemo1));
    ASSERT_EQ(RowStarts(form.cxMemo1), RowStarts(form.cxMemo2))
        << "edit " << edit << ": " << start << ".." << end << " by " << Utf8(inserted);
  }
}

// The EDIT control's selection messages: EM_SETSEL takes the anchor and the
// caret (-1 as the end: the text's end; -1 as the start: no selection, the
// caret kept), EM_GETSEL gives them in order, EM_POSFROMCHAR past the end -1.
TEST(Win32TextArea, SelectionMessages) {
  TForm1 form;
  SetFocus(form.cxMemo1);
  SetTextAreaText(form.cxMemo1, "{ 85, 139 }\r\nxyz");
  const auto caretAt = [&](std::size_t position) {
    POINT caret{};
    GetCaretPos(&caret);
    const POINT expected = PositionOf(form.cxMemo1, position);
    return caret.x == expected.x && caret.y == expected.y;
  };
  const struct {
    WPARAM anchor;
    LPARAM caret;
    std::pair<DWORD, DWORD> selection;
    std::size_t caretPosition;
  } rows[] = {
      {2, 5, {2, 5}, 5},
      {5, 2, {2, 5}, 2},
      {0, -1, {0, 16}, 16},
      {99, 3, {3, 16}, 3},
      {static_cast<WPARAM>(-1), 0, {3, 3}, 3},
      {14, 14, {14, 14}, 14},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.anchor);
    SendMessageW(form.cxMemo1, EM_SETSEL, row.anchor, row.caret);
    EXPECT_EQ(Selection(form.cxMemo1), row.selection);
    EXPECT_EQ(SendMessageW(form.cxMemo1, EM_GETSEL, 0, 0),
              MAKELONG(row.selection.first, row.selection.second));
    EXPECT_TRUE(caretAt(row.caretPosition));
  }
  EXPECT_EQ(SendMessageW(form.cxMemo1, EM_POSFROMCHAR, 17, 0), -1);
  EXPECT_EQ(SendMessageW(form.cxMemo1, EM_LINEFROMCHAR, 14, 0), 1);
  EXPECT_EQ(SendMessageW(form.cxMemo1, EM_LINEINDEX, 1, 0), 13);
  // The text limit cuts what is typed or put in.
  SendMessageW(form.cxMemo1, EM_SETLIMITTEXT, 18, 0);
  EXPECT_EQ(SendMessageW(form.cxMemo1, EM_GETLIMITTEXT, 0, 0), 18);
  SendMessageW(form.cxMemo1, EM_SETSEL, 16, 16);
  SendMessageW(form.cxMemo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"abc"));
  EXPECT_EQ(TextAreaText(form.cxMemo1), "{ 85, 139 }\r\nxyzab");
}

struct KeyRow {
  const char* name;
  int held[2]; // keys held down, 0 for none
  WPARAM key;  // a key, or with `typed` a character
  bool typed;  // WM_CHAR instead of the key handler
  DWORD anchor, caret;
  const wchar_t* text; // after the key; nullptr: unchanged
  DWORD anchorAfter, caretAfter;
};

// One key from the selection the row gives.
void CheckKey(const KeyRow& row) {
  TForm1 form;
  // The caret is there while the area has the focus, also in a hidden window.
  SetFocus(form.cxMemo1);
  const std::wstring text = L"ab\r\ncd 中😀\r\nxyz";
  SetTextAreaText(form.cxMemo1, Utf8(text));
  SendMessageW(form.cxMemo1, EM_SETSEL, row.anchor, row.caret);
  {
    const HeldKeys held{row.held[0], row.held[1]};
    if (row.typed) {
      SendMessageW(form.cxMemo1, WM_CHAR, row.key, 1);
    } else {
      EXPECT_TRUE(HandleTextAreaKey(form.cxMemo1, row.key));
    }
  }
  EXPECT_EQ(Text(form.cxMemo1), row.text != nullptr ? row.text : text);
  EXPECT_EQ(Selection(form.cxMemo1), std::pair(std::min(row.anchorAfter, row.caretAfter),
                                               std::max(row.anchorAfter, row.caretAfter)));
  POINT caret{};
  GetCaretPos(&caret);
  const POINT expected = PositionOf(form.cxMemo1, row.caretAfter);
  EXPECT_EQ(caret.x, expected.x);
  EXPECT_EQ(caret.y, expected.y);
}

const KeyRow kKeyRows[] = {
    // a0 b1 CR2 LF3 c4 d5 blank6 中7 😀8,9 CR10 LF11 x12 y13 z14, end 15
    KeyRow{"right", {0, 0}, VK_RIGHT, false, 1, 1, nullptr, 2, 2},
    KeyRow{"right_over_the_line_break", {0, 0}, VK_RIGHT, false, 2, 2, nullptr, 4, 4},
    KeyRow{"right_over_a_pair", {0, 0}, VK_RIGHT, false, 8, 8, nullptr, 10, 10},
    KeyRow{"left_over_a_pair", {0, 0}, VK_LEFT, false, 10, 10, nullptr, 8, 8},
    KeyRow{"left_over_the_line_break", {0, 0}, VK_LEFT, false, 4, 4, nullptr, 2, 2},
    KeyRow{"left_at_the_start", {0, 0}, VK_LEFT, false, 0, 0, nullptr, 0, 0},
    KeyRow{"left_ends_a_selection", {0, 0}, VK_LEFT, false, 5, 1, nullptr, 1, 1},
    KeyRow{"right_ends_a_selection", {0, 0}, VK_RIGHT, false, 5, 1, nullptr, 5, 5},
    KeyRow{"shift_right_extends", {VK_SHIFT, 0}, VK_RIGHT, false, 0, 1, nullptr, 0, 2},
    KeyRow{"shift_left_shrinks", {VK_SHIFT, 0}, VK_LEFT, false, 4, 8, nullptr, 4, 7},
    KeyRow{"down", {0, 0}, VK_DOWN, false, 0, 0, nullptr, 4, 4},
    KeyRow{"down_to_the_last_row", {0, 0}, VK_DOWN, false, 4, 4, nullptr, 12, 12},
    KeyRow{"down_on_the_last_row", {0, 0}, VK_DOWN, false, 12, 12, nullptr, 12, 12},
    KeyRow{"up", {0, 0}, VK_UP, false, 12, 12, nullptr, 4, 4},
    KeyRow{"shift_up", {VK_SHIFT, 0}, VK_UP, false, 12, 12, nullptr, 12, 4},
    KeyRow{"home", {0, 0}, VK_HOME, false, 8, 8, nullptr, 4, 4},
    KeyRow{"end", {0, 0}, VK_END, false, 5, 5, nullptr, 10, 10},
    KeyRow{"shift_end", {VK_SHIFT, 0}, VK_END, false, 5, 5, nullptr, 5, 10},
    KeyRow{"ctrl_home", {VK_CONTROL, 0}, VK_HOME, false, 8, 8, nullptr, 0, 0},
    KeyRow{"ctrl_end", {VK_CONTROL, 0}, VK_END, false, 8, 8, nullptr, 15, 15},
    KeyRow{"ctrl_shift_end", {VK_CONTROL, VK_SHIFT}, VK_END, false, 4, 4, nullptr, 4, 15},
    KeyRow{"ctrl_right_over_a_word", {VK_CONTROL, 0}, VK_RIGHT, false, 4, 4, nullptr, 7, 7},
    KeyRow{"ctrl_right_stops_at_a_break", {VK_CONTROL, 0}, VK_RIGHT, false, 7, 7, nullptr, 10, 10},
    KeyRow{"ctrl_right_over_a_break", {VK_CONTROL, 0}, VK_RIGHT, false, 10, 10, nullptr, 12, 12},
    KeyRow{"ctrl_left", {VK_CONTROL, 0}, VK_LEFT, false, 10, 10, nullptr, 7, 7},
    KeyRow{"ctrl_left_over_blanks", {VK_CONTROL, 0}, VK_LEFT, false, 7, 7, nullptr, 4, 4},
    KeyRow{"ctrl_a", {VK_CONTROL, 0}, 'A', false, 3, 3, nullptr, 0, 15},
    KeyRow{"delete_a_line_break", {0, 0}, VK_DELETE, false, 2, 2, L"abcd 中😀\r\nxyz", 2, 2},
    KeyRow{"delete_a_pair", {0, 0}, VK_DELETE, false, 8, 8, L"ab\r\ncd 中\r\nxyz", 8, 8},
    KeyRow{"delete_the_selection", {0, 0}, VK_DELETE, false, 1, 5, L"ad 中😀\r\nxyz", 1, 1},
    KeyRow{"delete_at_the_end", {0, 0}, VK_DELETE, false, 15, 15, nullptr, 15, 15},
    KeyRow{"backspace_a_pair", {0, 0}, L'\b', true, 10, 10, L"ab\r\ncd 中\r\nxyz", 8, 8},
    KeyRow{"backspace_a_line_break", {0, 0}, L'\b', true, 4, 4, L"abcd 中😀\r\nxyz", 2, 2},
    KeyRow{"backspace_at_the_start", {0, 0}, L'\b', true, 0, 0, nullptr, 0, 0},
    KeyRow{"typing_replaces_the_selection", {}, L'Q', true, 12, 15, L"ab\r\ncd 中😀\r\nQ", 13, 13},
    KeyRow{"enter", {0, 0}, L'\r', true, 1, 1, L"a\r\nb\r\ncd 中😀\r\nxyz", 3, 3},
    KeyRow{"a_control_character_types_nothing", {0, 0}, 0x1B, true, 1, 1, nullptr, 1, 1}};

// Keys through the program's own handler (and Backspace as the character it
// sends), on "ab CR LF cd 中😀 CR LF xyz": the caret moves over a line break
// and a surrogate pair as one character, Shift extends the selection, the
// words of Ctrl+Left and Ctrl+Right end at blanks and line breaks.
TEST(Win32TextArea, KeysMoveAndEdit) {
  for (const KeyRow& row : kKeyRows) {
    SCOPED_TRACE(row.name);
    CheckKey(row);
  }
}

// On a wrapped row End puts the caret at the row's end, drawn there and not
// at the start of the next row, which starts at the same character; Home
// goes back to the row's start, Down and Up keep the column.
TEST(Win32TextArea, HomeAndEndOnWrappedRows) {
  TForm1 form;
  SetFocus(form.cxMemo1);
  SetTextAreaText(form.cxMemo1, Utf8(ByteSetText(200)));
  const std::vector<std::size_t> rows = RowStarts(form.cxMemo1);
  ASSERT_GT(rows.size(), 3u);
  SendMessageW(form.cxMemo1, EM_SETSEL, rows[1] + 3, rows[1] + 3);
  EXPECT_TRUE(HandleTextAreaKey(form.cxMemo1, VK_END));
  EXPECT_EQ(Selection(form.cxMemo1), std::pair(DWORD(rows[2]), DWORD(rows[2])));
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.y, PositionOf(form.cxMemo1, rows[1]).y);
  EXPECT_GT(caret.x, PositionOf(form.cxMemo1, rows[2] - 1).x);
  EXPECT_TRUE(HandleTextAreaKey(form.cxMemo1, VK_HOME));
  EXPECT_EQ(Selection(form.cxMemo1), std::pair(DWORD(rows[1]), DWORD(rows[1])));

  SendMessageW(form.cxMemo1, EM_SETSEL, rows[1] + 5, rows[1] + 5);
  const int column = PositionOf(form.cxMemo1, rows[1] + 5).x;
  EXPECT_TRUE(HandleTextAreaKey(form.cxMemo1, VK_DOWN));
  const DWORD below = Selection(form.cxMemo1).first;
  EXPECT_EQ(SendMessageW(form.cxMemo1, EM_LINEFROMCHAR, below, 0), 2);
  EXPECT_LE(std::abs(PositionOf(form.cxMemo1, below).x - column), TextWidth(form.cxMemo1, L"8"));
  EXPECT_TRUE(HandleTextAreaKey(form.cxMemo1, VK_UP));
  EXPECT_EQ(Selection(form.cxMemo1), std::pair(DWORD(rows[1] + 5), DWORD(rows[1] + 5)));
}

std::wstring Listing(int lines) {
  std::wstring listing;
  for (int line = 0; line < lines; ++line) {
    listing += L"nop\r\n";
  }
  return listing;
}

// The scroll bar shows the rows, the rows in sight and the first of them;
// Page Down, the wheel, the scroll bar and typing out of sight scroll.
TEST(Win32TextArea, Scrolling) {
  TForm1 form;
  SetFocus(form.cxMemo2);
  SetTextAreaText(form.cxMemo2, Utf8(Listing(300)));
  const HWND memo = form.cxMemo2;
  const auto top = [&] { return SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0); };
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo, SB_VERT, &bar));
  EXPECT_EQ(bar.nMin, 0);
  EXPECT_EQ(bar.nMax, 300); // 301 rows: the last one empty
  RECT client;
  GetClientRect(memo, &client);
  const int rowHeight = PositionOf(memo, 5).y - PositionOf(memo, 0).y;
  ASSERT_GT(rowHeight, 0);
  const auto visible = static_cast<UINT>(client.bottom / rowHeight);
  EXPECT_EQ(bar.nPage, visible);
  EXPECT_EQ(top(), 0);

  EXPECT_TRUE(HandleTextAreaKey(memo, VK_NEXT));
  EXPECT_EQ(top(), static_cast<LRESULT>(visible));
  EXPECT_EQ(Selection(memo).first, 5 * visible);
  ASSERT_TRUE(GetScrollInfo(memo, SB_VERT, &bar));
  EXPECT_EQ(bar.nPos, static_cast<int>(visible));

  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SendMessageW(memo, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(top(), static_cast<LRESULT>(visible + lines));
  SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(top(), 0);
  SendMessageW(memo, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(top(), static_cast<LRESULT>(301 - visible));
  SendMessageW(memo, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(top(), static_cast<LRESULT>(300 - visible));

  // Typing far from the rows in sight brings the caret into sight.
  SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(memo, EM_SETSEL, 250 * 5, 250 * 5);
  EXPECT_EQ(top(), 0);
  SendMessageW(memo, WM_CHAR, L'x', 1);
  const POINT caret = PositionOf(memo, 250 * 5 + 1);
  EXPECT_GE(caret.y, 0);
  EXPECT_LT(caret.y, client.bottom);
}

// A click puts the caret at the character boundary nearest to it, Shift and
// a drag extend the selection, a double click selects a word.
TEST(Win32TextArea, MouseSelection) {
  TForm1 form;
  const HWND memo = form.cxMemo1;
  SetTextAreaText(memo, "{ 85, 139, 236 }\r\npush  ebp\r\n");
  const auto at = [&](std::size_t character, int dx = 1) {
    const POINT point = PositionOf(memo, character);
    return MAKELPARAM(point.x + dx, point.y + 2);
  };
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, at(6));
  SendMessageW(memo, WM_LBUTTONUP, 0, at(6));
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_EQ(Selection(memo), std::pair(DWORD{6}, DWORD{6}));
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(20));
  SendMessageW(memo, WM_LBUTTONUP, 0, at(20));
  EXPECT_EQ(Selection(memo), std::pair(DWORD{6}, DWORD{20}));

  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, at(2));
  SendMessageW(memo, WM_MOUSEMOVE, MK_LBUTTON, at(11));
  SendMessageW(memo, WM_LBUTTONUP, 0, at(11));
  EXPECT_EQ(Selection(memo), std::pair(DWORD{2}, DWORD{11}));
  EXPECT_EQ(GetCapture(), nullptr);

  SendMessageW(memo, WM_LBUTTONDBLCLK, MK_LBUTTON, at(7));
  EXPECT_EQ(Selection(memo), std::pair(DWORD{6}, DWORD{11})); // "139, ", as in the EDIT control
  // Past the end of a row: the row's end.
  const POINT row2 = PositionOf(memo, 18);
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, row2.y + 2));
  SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(400, row2.y + 2));
  EXPECT_EQ(Selection(memo), std::pair(DWORD{27}, DWORD{27}));
}

// The clipboard keys: Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete
// cut, Ctrl+V pastes what was cut; Ctrl+Z undoes the paste.
TEST(Win32TextArea, ClipboardKeys) {
  TForm1 form;
  const HWND memo = form.cxMemo1;
  const auto clipboard = [&] {
    std::wstring text;
    if (OpenClipboard(form.Handle())) {
      if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
      }
      CloseClipboard();
    }
    return text;
  };
  SetTextAreaText(memo, "{ 85, 中😀 }\r\n");
  const std::pair<int, WPARAM> copies[] = {{VK_CONTROL, 'C'}, {VK_CONTROL, VK_INSERT}};
  for (const auto& copy : copies) {
    SetClipboardText(form.Handle(), L"-");
    SendMessageW(memo, EM_SETSEL, 2, 9);
    const HeldKeys held{copy.first};
    EXPECT_TRUE(HandleTextAreaKey(memo, copy.second));
    EXPECT_EQ(clipboard(), L"85, 中😀");
    EXPECT_EQ(TextAreaText(memo), "{ 85, 中😀 }\r\n");
  }
  const std::pair<int, WPARAM> cuts[] = {{VK_CONTROL, 'X'}, {VK_SHIFT, VK_DELETE}};
  for (const auto& cut : cuts) {
    SendMessageW(memo, EM_SETSEL, 2, 9);
    {
      const HeldKeys held{cut.first};
      EXPECT_TRUE(HandleTextAreaKey(memo, cut.second));
    }
    EXPECT_EQ(clipboard(), L"85, 中😀");
    EXPECT_EQ(TextAreaText(memo), "{  }\r\n");
    const HeldKeys control{VK_CONTROL};
    EXPECT_TRUE(HandleTextAreaKey(memo, 'V'));
    EXPECT_EQ(TextAreaText(memo), "{ 85, 中😀 }\r\n");
    EXPECT_EQ(Selection(memo), std::pair(DWORD{9}, DWORD{9}));
  }
  const HeldKeys control{VK_CONTROL};
  EXPECT_TRUE(HandleTextAreaKey(memo, 'Z'));
  EXPECT_EQ(TextAreaText(memo), "{  }\r\n");
  // WM_COPY with nothing selected leaves the clipboard alone.
  SetClipboardText(form.Handle(), L"kept");
  SendMessageW(memo, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard(), L"kept");
}

// The EDIT control's one step of undo: characters typed one after another
// are one step, and so are Backspaces; undo selects what came back, and a
// second undo redoes. A button's whole-text change is one step, also of a
// literal many rows long.
TEST(Win32TextArea, UndoSteps) {
  RecordedBoxes boxes;
  TForm1 form;
  const HWND memo = form.cxMemo1;
  SetTextAreaText(memo, "ab\r\n");
  EXPECT_FALSE(SendMessageW(memo, EM_CANUNDO, 0, 0));
  SendMessageW(memo, EM_SETSEL, 2, 2);
  for (const wchar_t key : std::wstring(L"xyz")) {
    SendMessageW(memo, WM_CHAR, key, 1);
  }
  EXPECT_TRUE(SendMessageW(memo, EM_CANUNDO, 0, 0));
  SendMessageW(memo, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(memo), "ab\r\n");
  SendMessageW(memo, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(memo), "abxyz\r\n");
  EXPECT_EQ(Selection(memo), std::pair(DWORD{2}, DWORD{5}));

  SendMessageW(memo, EM_SETSEL, 5, 5);
  for (int i = 0; i < 3; ++i) {
    SendMessageW(memo, WM_CHAR, L'\b', 1);
  }
  EXPECT_EQ(TextAreaText(memo), "ab\r\n");
  SendMessageW(memo, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(memo), "abxyz\r\n");

  SetTextAreaText(form.cxMemo2, Utf8(Listing(2000)));
  SetTextAreaText(memo, "old\r\n");
  Click(form.scButton2);
  const std::string literal = TextAreaText(memo);
  ASSERT_EQ(literal.substr(0, 10), "{ 144, 144");
  EXPECT_GT(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 20);
  SendMessageW(memo, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(memo), "old\r\n");
  EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 2);
  SendMessageW(memo, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(memo), literal);
  SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(memo, EM_UNDO, 0, 0));
  EXPECT_EQ(TextAreaText(memo), literal);
}

// The selection shows only while the area has the focus, as in the EDIT
// control without ES_NOHIDESEL.
TEST(Win32TextArea, SelectionHiddenWithoutTheFocus) {
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  const HWND memo = form.cxMemo1;
  SetTextAreaText(memo, "{ 85, 139, 236 }\r\n");
  SendMessageW(memo, EM_SETSEL, 0, 16);
  // The top of the row between the second and third character: the
  // background, not a glyph.
  const POINT point{PositionOf(memo, 2).x, PositionOf(memo, 2).y};
  const auto pixel = [&] {
    UpdateWindow(memo);
    const HDC dc = GetDC(memo);
    const COLORREF color = GetPixel(dc, point.x, point.y);
    ReleaseDC(memo, dc);
    return color;
  };
  SetFocus(memo);
  EXPECT_EQ(pixel(), GetSysColor(COLOR_HIGHLIGHT));
  SetFocus(form.scButton1);
  EXPECT_EQ(pixel(), GetSysColor(COLOR_WINDOW));
  SetFocus(memo);
  EXPECT_EQ(pixel(), GetSysColor(COLOR_HIGHLIGHT));
}

// Characters an input method composed arrive as WM_IME_CHAR (turned into
// WM_CHAR by the window's default handling) or as WM_CHAR, a surrogate pair
// as its two units; they are typed like any other.
TEST(Win32TextArea, InputMethodCharacters) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, "\r\n");
  SendMessageW(form.cxMemo1, WM_IME_CHAR, L'汇', 1);
  ProcessQueuedMessages();
  for (const wchar_t unit : std::wstring(L"编😀")) {
    SendMessageW(form.cxMemo1, WM_CHAR, unit, 1);
  }
  EXPECT_EQ(TextAreaText(form.cxMemo1), "汇编😀\r\n");
  EXPECT_EQ(Selection(form.cxMemo1), std::pair(DWORD{4}, DWORD{4}));
  SendMessageW(form.cxMemo1, EM_UNDO, 0, 0);
  EXPECT_EQ(TextAreaText(form.cxMemo1), "\r\n");
}

// The input method's composition window stands at the caret, in the area's
// font, as the EDIT control keeps it: the candidates of a Chinese input
// method show next to what is typed, not in a corner of the screen.
TEST(Win32TextArea, CompositionWindowAtTheCaret) {
  TForm1 form;
  const HWND memo = form.cxMemo1;
  SetTextAreaText(memo, Utf8(L"{ 85, 139 }\r\n中文 x"));
  SetFocus(memo);
  const auto composition = [&] {
    const HIMC context = ImmGetContext(memo);
    COMPOSITIONFORM window{};
    LOGFONTW font{};
    if (context != nullptr) {
      ImmGetCompositionWindow(context, &window);
      ImmGetCompositionFontW(context, &font);
      ImmReleaseContext(memo, context);
    }
    return std::pair(window, font);
  };
  const HIMC context = ImmGetContext(memo);
  ASSERT_NE(context, nullptr);
  ImmReleaseContext(memo, context);
  for (const std::size_t position : {0u, 5u, 14u, 17u}) {
    SCOPED_TRACE(position);
    SendMessageW(memo, EM_SETSEL, position, position);
    const COMPOSITIONFORM window = composition().first;
    EXPECT_EQ(window.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(window.ptCurrentPos.x, PositionOf(memo, position).x);
    EXPECT_EQ(window.ptCurrentPos.y, PositionOf(memo, position).y);
  }
  // Typing moves it along; so does the area's own caret key.
  SendMessageW(memo, WM_CHAR, L'y', 1);
  EXPECT_EQ(composition().first.ptCurrentPos.x, PositionOf(memo, 18).x);
  EXPECT_TRUE(HandleTextAreaKey(memo, VK_HOME));
  EXPECT_EQ(composition().first.ptCurrentPos.x, PositionOf(memo, 13).x);
  // The composition is drawn in the area's font.
  SendMessageW(memo, WM_IME_STARTCOMPOSITION, 0, 0);
  LOGFONTW areaFont{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(memo, WM_GETFONT, 0, 0)), sizeof areaFont,
             &areaFont);
  const LOGFONTW font = composition().second;
  EXPECT_EQ(font.lfHeight, areaFont.lfHeight);
  EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(areaFont.lfFaceName));
}

// Characters outside the Basic Multilingual Plane (𠮷, an emoji: two UTF-16
// units each) are drawn in their own places: the row shows, pixel for
// pixel, each of its characters drawn alone where EM_POSFROMCHAR puts it,
// with no glyph over a neighbour and no gap.
TEST(Win32TextArea, CharactersBeyondTheBasicPlaneInTheirPlaces) {
  TForm1 form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  // Without the focus: no caret, no selection.
  SetFocus(form.scButton1);
  const HWND memo = form.cxMemo1;
  const std::wstring text = L"\U00020BB7W\U0001F600W\U00020BB7\U0001F600WW 中x";
  SetTextAreaText(memo, Utf8(text));
  UpdateWindow(memo);
  RECT client;
  GetClientRect(memo, &client);
  const HDC dc = GetDC(memo);
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(memo, WM_GETFONT, 0, 0));
  TEXTMETRICW metrics{};
  const HGDIOBJ savedFont = SelectObject(dc, font);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, savedFont);
  const int width = client.right;
  const int height = metrics.tmHeight;
  ASSERT_EQ(PositionOf(memo, 0).y, 0);

  const HDC shown = CreateCompatibleDC(dc);
  const HBITMAP shownBitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ savedShown = SelectObject(shown, shownBitmap);
  BitBlt(shown, 0, 0, width, height, dc, 0, 0, SRCCOPY);

  const HDC expected = CreateCompatibleDC(dc);
  const HBITMAP expectedBitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ savedExpected = SelectObject(expected, expectedBitmap);
  const RECT row{0, 0, width, height};
  FillRect(expected, &row, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ savedExpectedFont = SelectObject(expected, font);
  SetBkMode(expected, TRANSPARENT);
  SetTextColor(expected, GetSysColor(COLOR_WINDOWTEXT));
  for (std::size_t i = 0; i < text.size();) {
    const int units = IS_HIGH_SURROGATE(text[i]) ? 2 : 1;
    TextOutW(expected, PositionOf(memo, i).x, 0, text.data() + i, units);
    i += units;
  }

  int differing = 0;
  int firstX = -1;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (GetPixel(shown, x, y) != GetPixel(expected, x, y)) {
        ++differing;
        firstX = firstX < 0 ? x : firstX;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at x = " << firstX;

  SelectObject(expected, savedExpectedFont);
  SelectObject(expected, savedExpected);
  DeleteObject(expectedBitmap);
  DeleteDC(expected);
  SelectObject(shown, savedShown);
  DeleteObject(shownBitmap);
  DeleteDC(shown);
  ReleaseDC(memo, dc);
}

// A larger font (a monitor of 120 dots per inch) wraps the same text into
// more rows, each still inside the area.
TEST(Win32TextArea, FontChangeWrapsAgain) {
  TForm1 form;
  SetTextAreaText(form.cxMemo1, Utf8(ByteSetText(300)));
  const std::size_t rowsAt96 = RowStarts(form.cxMemo1).size();
  RECT suggested{0, 0, 590, 669};
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
               reinterpret_cast<LPARAM>(&suggested));
  const std::vector<std::size_t> rows = RowStarts(form.cxMemo1);
  RECT client;
  GetClientRect(form.cxMemo1, &client);
  EXPECT_NE(rows.size(), rowsAt96);
  const std::wstring text = ByteSetText(300);
  const int margin = PositionOf(form.cxMemo1, 0).x;
  for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
    std::wstring_view content(text.data() + rows[row], rows[row + 1] - rows[row]);
    content = content.substr(0, content.find_last_not_of(L' ') + 1);
    EXPECT_LE(TextWidth(form.cxMemo1, content), client.right - 2 * margin) << row;
  }
}

} // namespace
} // namespace bytesetasm::win32

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bytesetasm::win32::TApplication application;
  return RUN_ALL_TESTS();
}
