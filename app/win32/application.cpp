/*
 * Holds the one registered application object and the loop that feeds messages to the windows. The
 * constructor derives the title from the program file's path and registers the object, and
 * Instance finds it until the destructor clears the pointer. The error, warning and plain boxes
 * all go through one replaceable presenter.
 */
#include "app/win32/application.h"

#include "form/application_title.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"
#include "rtl/utf16_text.h"

#include <utility>

namespace bytesetasm::win32 {

namespace {

TApplication* gApplication = nullptr;

std::wstring ModuleFileName(HINSTANCE module) {
  std::wstring path(MAX_PATH, L'\0');
  // A result equal to the buffer's size means the path was cut off, so the buffer doubles, from
  // 260 to 520 and so on. A failed call returns 0 and gives an empty path.
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

} // namespace

TApplication::TApplication()
    : FModule(GetModuleHandleW(nullptr)),
      FTitle(Utf16(ApplicationTitle(Utf8(ModuleFileName(FModule))))) {
  // Throwing from the constructor skips the destructor, so the first object stays registered.
  if (gApplication != nullptr) {
    throw Exception("A TApplication is already running");
  }
  gApplication = this;
}

TApplication::~TApplication() {
  gApplication = nullptr;
}

TApplication& TApplication::Instance() {
  if (gApplication == nullptr) {
    throw Exception("No TApplication is running");
  }
  return *gApplication;
}

int TApplication::Run() {
  MSG message;
  BOOL result;
  // GetMessageW returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on failure, when
  // there is no message to dispatch.
  while ((result = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (result == -1) {
      return 1;
    }
    ProcessMessage(message);
  }
  return static_cast<int>(message.wParam);
}

void TApplication::ProcessMessage(MSG& message) {
  // IsDialogMessageW has already processed a message it accepts; going on would handle it twice.
  if (FMainWindow != nullptr && IsDialogMessageW(FMainWindow, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TApplication::ShowError(const std::wstring& text, HWND owner) {
  FPresenter(owner, {.caption = FTitle, .text = text, .icon = MB_ICONERROR});
}

void TApplication::ShowException(const std::exception& error, HWND owner) {
  // The program's own exceptions keep their whole message, NUL bytes included.
  const auto* own = dynamic_cast<const Exception*>(&error);
  const std::string message = own != nullptr ? own->Message() : std::string(error.what());
  ShowError(Utf16(ErrorBoxText(message)), owner);
}

void TApplication::ShowWarning(const std::wstring& text, HWND owner) {
  FPresenter(owner, {.caption = FTitle, .text = text, .icon = MB_ICONWARNING});
}

void TApplication::ShowMessage(const std::wstring& text, HWND owner) {
  FPresenter(owner, {.caption = FTitle, .text = text});
}

void TApplication::SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  // An empty function would throw only when the next box is due, so it is refused here.
  if (!presenter) {
    throw Exception("A message box presenter is required");
  }
  FPresenter = std::move(presenter);
}

} // namespace bytesetasm::win32
