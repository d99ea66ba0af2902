// bytesetasm: the window on Windows. Start-up: the application object, then
// the one window, which is the main window and owns the taskbar button, then
// the message loop until that window is closed.
#include "app/win32/application.h"
#include "app/win32/unit1.h"

#include <windows.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  bytesetasm::win32::TApplication application;
  try {
    bytesetasm::win32::TForm1 Form1;
    ShowWindow(Form1.Handle(), showCommand);
    return application.Run();
  } catch (const std::exception& error) {
    // Only start-up gets here: the window could not be made.
    application.ShowException(error, nullptr);
    return 1;
  }
}
