// TApplication on Windows: the program's application object. It knows the
// module and the application's title, runs the message loop (with the dialog
// keys: Tab moves between the controls of the main window), and shows the
// boxes every window uses: the error box for an exception that leaves an event
// handler, and the plain message box.
#pragma once

#include "app/win32/message_box.h"
#include "form/form_boxes.h"

#include <windows.h>

#include <exception>
#include <string>

namespace bytesetasm::win32 {

class TApplication : public TFormBoxes<std::wstring, HWND> {
public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The running application object; raises Exception when there is none.
  static TApplication& Instance();

  HINSTANCE Module() const { return FModule; }

  // Made from the program file's name (see ApplicationTitle).
  const std::wstring& Title() const { return FTitle; }

  // The window that ends the message loop when it is destroyed, and whose
  // controls take the dialog keys.
  void SetMainWindow(HWND window) { FMainWindow = window; }
  HWND MainWindow() const { return FMainWindow; }

  // Runs the message loop until the main window is destroyed; returns the
  // process's exit code.
  int Run();

  // One message of the loop: the dialog keys first, then the window's own.
  void ProcessMessage(MSG& message);

  // The error box: modal, error icon, one OK button, the title as caption.
  void ShowError(const std::wstring& text, HWND owner) override;

  // The error box for an exception that left an event handler: its message by
  // the error-box text rule. The loop goes on afterwards.
  void ShowException(const std::exception& error, HWND owner);

  // A warning box: warning icon, one OK button, the title as caption.
  void ShowWarning(const std::wstring& text, HWND owner) override;

  // The plain message box: no icon, the title as caption, one OK button.
  void ShowMessage(const std::wstring& text, HWND owner) override;

  // Replaces the function that shows the boxes (ShowMessageBox by default).
  void SetMessageBoxPresenter(MessageBoxPresenter presenter);

private:
  HINSTANCE FModule;
  std::wstring FTitle;
  HWND FMainWindow = nullptr;
  MessageBoxPresenter FPresenter = ShowMessageBox;
};

} // namespace bytesetasm::win32
