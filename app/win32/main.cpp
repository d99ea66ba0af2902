// bytesetasm: the window on Windows. Start-up: the application object, then
// the one window, which is the main window and owns the taskbar button, then
// the message loop until that window is closed.
#include "app/win32/application.h"
#include "app/win32/unit1.h"
#include "form/program_arguments.h"
#include "rtl/utf16_text.h"

#include <windows.h>

#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

namespace {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) {
      arguments.push_back(bytesetasm::Utf8(wide[i]));
    }
    LocalFree(wide);
  }
  return arguments;
}

// --help and --version: a window program has no console of its own, so the
// text goes to standard output when it is redirected, or else to the console
// the program was started from.
int PrintAndExit(const std::string& utf8) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    return WriteFile(output, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
                   written == utf8.size()
               ? 0
               : 1;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
    return 1;
  }
  output =
      CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const std::wstring text = bytesetasm::Utf16(utf8);
  const bool ok =
      output != INVALID_HANDLE_VALUE &&
      WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return ok ? 0 : 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  const std::vector<std::string> arguments = ProgramArguments();
  switch (bytesetasm::ReadWindowProgramArguments({arguments.begin(), arguments.end()})) {
  case bytesetasm::WindowProgramRequest::Help:
    return PrintAndExit(bytesetasm::WindowProgramUsage());
  case bytesetasm::WindowProgramRequest::Version:
    return PrintAndExit(bytesetasm::WindowProgramVersion(BYTESETASM_VERSION));
  case bytesetasm::WindowProgramRequest::ShowWindow:
    break;
  }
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
