#include "app/win32/unit1.h"

#include "app/win32/application.h"
#include "app/win32/clipboard.h"
#include "app/win32/panel.h"
#include "app/win32/text_area.h"
#include "form/form_align.h"
#include "form/form_boxes.h"
#include "form/form_layout.h"
#include "rtl/exception.h"
#include "rtl/utf16_text.h"

#include <algorithm>
#include <array>
#include <exception>
#include <tuple>
#include <utility>
#include <vector>

namespace bytesetasm::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// Control identifiers; IDOK (1) and IDCANCEL (2) are what the dialog keys send
// for Enter and Escape, so the controls keep clear of them.
constexpr int kMemo1Id = 101;
constexpr int kMemo2Id = 102;
constexpr int kButton1Id = 201;
constexpr int kButton2Id = 202;
// The areas' menu items of the form's own.
constexpr UINT kPasteHexCommand = kTextAreaParentCommands;
constexpr UINT kCopyHexCommand = kTextAreaParentCommands + 1;
constexpr UINT kCopyPutCodeCommand = kTextAreaParentCommands + 2;

// Resource 1, the icon every program of the project carries.
constexpr WORD kProgramIconId = 1;

void RegisterFormClass(HINSTANCE module, WNDPROC windowProc) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(module, kFormClass, &windowClass)) {
    return;
  }
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = module;
  // The program's icon (app/program.rc.in): the large image for Alt+Tab, the
  // small one drawn for the title bar and the taskbar rather than scaled down
  // (LR_SHARED: the system owns both, as with LoadIconW). A program without
  // the resource keeps Windows' default icon.
  windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(kProgramIconId));
  const int smallSize = GetSystemMetrics(SM_CXSMICON);
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kProgramIconId),
                                                      IMAGE_ICON, smallSize, smallSize, LR_SHARED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kFormClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw Exception("Cannot register the window class");
  }
}

HWND CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, HWND parent,
                   int id) {
  const HWND control = CreateWindowExW(
      0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (control == nullptr) {
    throw Exception("Cannot create a control");
  }
  return control;
}

// The form's font, no style, its character height in pixels at `dpi`.
HFONT CreateFormFont(UINT dpi) {
  const HFONT font =
      CreateFontW(-FormFontPixelHeight(static_cast<int>(dpi)), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH, Utf16(kFormFont.face).c_str());
  if (font == nullptr) {
    throw Exception("Cannot create the window's font");
  }
  return font;
}

void Place(HWND control, const TFormRect& place) {
  MoveWindow(control, place.left, place.top, place.width, place.height, TRUE);
}

} // namespace

TForm1::TForm1(const ListingOptions& conversion) : FConversion(conversion) {
  FConversion.lineEnd = "\r\n";
  TApplication& application = TApplication::Instance();
  RegisterFormClass(application.Module(), WindowProc);

  // The size follows once the window knows the resolution of its monitor.
  FHandle = CreateWindowExW(kFormExStyle, kFormClass, Utf16(kFormCaption).c_str(), kFormStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                            nullptr, application.Module(), nullptr);
  if (FHandle == nullptr) {
    throw Exception("Cannot create the window");
  }

  // Creation order is tab order: cxMemo1, cxMemo2, scButton1, scButton2.
  scPanel1 = CreatePanel(FHandle);
  cxMemo1 = CreateTextArea(scPanel1, kMemo1Id);
  scLabel1 = CreateControl(L"STATIC", Utf16(kFormUpperLabelText).c_str(), SS_LEFT | SS_NOPREFIX,
                           scPanel1, 0);
  scPanel2 = CreatePanel(FHandle);
  cxMemo2 = CreateTextArea(scPanel2, kMemo2Id);
  scLabel2 = CreateControl(L"STATIC", Utf16(kFormLowerLabelText).c_str(), SS_LEFT | SS_NOPREFIX,
                           scPanel2, 0);
  scPanel3 = CreatePanel(FHandle);
  scButton1 = CreateControl(L"BUTTON", Utf16(kFormButton1Caption).c_str(),
                            WS_TABSTOP | BS_PUSHBUTTON, scPanel3, kButton1Id);
  scButton2 = CreateControl(L"BUTTON", Utf16(kFormButton2Caption).c_str(),
                            WS_TABSTOP | BS_PUSHBUTTON, scPanel3, kButton2Id);

  SetTextAreaText(cxMemo1, kFormUpperStartUpText);
  FFocus = cxMemo1;

  // Messages before this point, such as the first WM_SIZE, need no form.
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  SetDpi(GetDpiForWindow(FHandle));
  RECT frame{0, 0, Scaled(kFormClientSize.width), Scaled(kFormClientSize.height)};
  AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, FDpi);
  SetWindowPos(FHandle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  AlignControls();

  if (application.MainWindow() == nullptr) {
    application.SetMainWindow(FHandle);
  }
}

TForm1::~TForm1() {
  if (FHandle != nullptr) {
    DestroyWindow(FHandle);
  }
  if (FFont != nullptr) {
    DeleteObject(FFont);
  }
}

void TForm1::scButton1Click(HWND /*Sender*/) {
  ApplyUpdate(FCommands.ByteSetToAssembly(TextAreaText(cxMemo1), FConversion));
}

void TForm1::scButton2Click(HWND /*Sender*/) {
  ApplyUpdate(
      FCommands.AssemblyToByteSet(TextAreaText(cxMemo1), TextAreaText(cxMemo2), FConversion));
}

void TForm1::PasteHex() {
  const std::optional<std::wstring> clipboard = ClipboardText(FHandle);
  const TFormInsert insert = PasteHexCommand(clipboard ? Utf8(*clipboard) : std::string());
  if (insert.text) {
    // At the caret, in place of the selection: one step of the area's undo.
    SendMessageW(cxMemo1, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(Utf16(*insert.text).c_str()));
  }
  if (insert.box) {
    ShowFormBox(insert.box->kind, Utf16(insert.box->text), TApplication::Instance(), FHandle);
  }
}

void TForm1::CopyBytes(ByteFormat format) {
  if (FLastBytes) {
    PutClipboardText(FHandle, Utf16(CopyBytesCommand(*FLastBytes, format)));
  }
}

void TForm1::AddMenuItems(int areaId, HMENU menu) const {
  const auto add = [menu](UINT command, std::string_view text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, Utf16(text).c_str());
  };
  if (areaId == kMemo1Id) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(kPasteHexCommand, kFormPasteHexText, ClipboardHasText());
  } else if (areaId == kMemo2Id) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(kCopyHexCommand, kFormCopyHexText, FLastBytes.has_value());
    add(kCopyPutCodeCommand, kFormCopyPutCodeText, FLastBytes.has_value());
  }
}

void TForm1::ApplyUpdate(const TFormUpdate& update) {
  if (update.bytes) {
    FLastBytes = update.bytes;
  }
  if (update.upperText) {
    ReplaceTextAreaText(cxMemo1, *update.upperText);
  }
  if (update.lowerText) {
    ReplaceTextAreaText(cxMemo2, *update.lowerText);
  }
  if (update.selection) {
    // Leads the user to what the box is about.
    const HWND area = update.selection->area == TFormArea::Upper ? cxMemo1 : cxMemo2;
    SetFocus(area);
    FFocus = area;
    SelectTextAreaText(area, update.selection->anchor, update.selection->caret);
  }
  if (!update.box) {
    return;
  }
  ShowFormBox(update.box->kind, Utf16(update.box->text), TApplication::Instance(), FHandle);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // An exception must not unwind through Windows' own frames: the
  // application's error box shows it here, and the message loop goes on.
  try {
    return form->HandleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error, window);
    return 0;
  }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    OnCommand(wParam, lParam);
    return 0;
  case kTextAreaMenuMessage:
    AddMenuItems(static_cast<int>(wParam), reinterpret_cast<HMENU>(lParam));
    return 0;
  case WM_NEXTDLGCTL:
    // The dialog keys of the message loop may ask for the next control in
    // tab order (wParam: backwards), or name the control (lParam set).
    if (LOWORD(lParam) != 0) {
      SetFocus(reinterpret_cast<HWND>(wParam));
    } else if (const HWND next = GetNextDlgTabItem(FHandle, GetFocus(), wParam != 0)) {
      SetFocus(next);
    }
    return 0;
  case WM_SIZE:
    AlignControls();
    return 0;
  case WM_GETMINMAXINFO: {
    // Every control stays in sight.
    RECT frame{0, 0, Scaled(kFormMinimumClientSize.width), Scaled(kFormMinimumClientSize.height)};
    AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, FDpi);
    auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
    limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
    return 0;
  }
  case WM_DPICHANGED: {
    SetDpi(HIWORD(wParam));
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    AlignControls();
    return 0;
  }
  case WM_ACTIVATE:
    // The control that had the focus gets it back when the window is active
    // again; at first that is the upper text area.
    if (LOWORD(wParam) == WA_INACTIVE) {
      if (const HWND focus = GetFocus(); focus != nullptr && IsChild(FHandle, focus)) {
        FFocus = focus;
      }
    } else if (FFocus != nullptr && IsWindow(FFocus)) {
      SetFocus(FFocus);
    }
    return 0;
  case WM_DESTROY: {
    TApplication& application = TApplication::Instance();
    if (application.MainWindow() == FHandle) {
      application.SetMainWindow(nullptr);
      PostQuitMessage(0);
    }
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    FHandle = nullptr;
    return 0;
  }
  default:
    return DefWindowProcW(FHandle, message, wParam, lParam);
  }
}

void TForm1::OnCommand(WPARAM wParam, LPARAM lParam) {
  const auto sender = reinterpret_cast<HWND>(lParam);
  switch (LOWORD(wParam)) {
  case kButton1Id:
    if (HIWORD(wParam) == BN_CLICKED) {
      scButton1Click(sender);
    }
    break;
  case kButton2Id:
    if (HIWORD(wParam) == BN_CLICKED) {
      scButton2Click(sender);
    }
    break;
  case kPasteHexCommand:
    PasteHex();
    break;
  case kCopyHexCommand:
    CopyBytes(ByteFormat::Hex);
    break;
  case kCopyPutCodeCommand:
    CopyBytes(ByteFormat::PutCode);
    break;
  case IDOK:
    // Enter on a focused button clicks it; the window has no default button.
    if (const HWND focus = GetFocus(); focus == scButton1 || focus == scButton2) {
      SendMessageW(focus, BM_CLICK, 0, 0);
    }
    break;
  default:
    break;
  }
}

int TForm1::Scaled(int pixels) const {
  return MulDiv(pixels, static_cast<int>(FDpi), kFormDesignDpi);
}

void TForm1::SetDpi(UINT dpi) {
  FDpi = dpi;
  const HFONT font = CreateFormFont(dpi);
  for (const HWND control : {cxMemo1, scLabel1, cxMemo2, scLabel2, scButton1, scButton2}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (FFont != nullptr) {
    DeleteObject(FFont);
  }
  FFont = font;
}

// The panels and, in each text panel, the label and the text area follow the
// window's size by the form's alignments; the buttons keep their places.
void TForm1::AlignControls() {
  if (scButton2 == nullptr) {
    return;
  }
  RECT client;
  GetClientRect(FHandle, &client);
  const TFormSize size{client.right, client.bottom};
  const int upper = Scaled(kFormUpperPanel.height);
  const int lower = Scaled(kFormLowerPanel.height);
  const std::vector<TFormRect> panels =
      bytesetasm::AlignControls(size, std::array{TAlignedControl{kFormUpperPanelAlign, upper},
                                                 TAlignedControl{kFormLowerPanelAlign, lower},
                                                 TAlignedControl{kFormMiddlePanelAlign, 0}});
  Place(scPanel1, panels[0]);
  Place(scPanel2, panels[1]);
  Place(scPanel3, panels[2]);
  // Lower than the two areas, the lower one covers the upper one, the later
  // created panel lying on top as in the Qt window. The creation order puts
  // the upper panel on top here and must stay (it is the tab order), so the
  // upper panel is cut where the lower one begins.
  SetWindowRgn(scPanel1,
               panels[1].top < upper ? CreateRectRgn(0, 0, size.width, std::max(0, panels[1].top))
                                     : nullptr,
               TRUE);
  const int label = Scaled(kFormAreaLabel.height);
  for (const auto& [panel, areaLabel, area] :
       {std::tuple{panels[0], scLabel1, cxMemo1}, std::tuple{panels[1], scLabel2, cxMemo2}}) {
    const std::vector<TFormRect> places = bytesetasm::AlignControls(
        {panel.width, panel.height}, std::array{TAlignedControl{kFormAreaLabelAlign, label},
                                                TAlignedControl{kFormAreaAlign, 0}});
    Place(areaLabel, places[0]);
    Place(area, places[1]);
  }
  for (const auto& [button, place] :
       {std::pair{scButton1, kFormButton1}, std::pair{scButton2, kFormButton2}}) {
    Place(button,
          {Scaled(place.left), Scaled(place.top), Scaled(place.width), Scaled(place.height)});
  }
}

} // namespace bytesetasm::win32
