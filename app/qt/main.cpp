// bytesetasm: the window. Start-up: the application object, then the one
// window, then the message loop until that window is closed. With Qt every
// top-level window has its own taskbar button, so the main window owns it.
#include "app/qt/application.h"
#include "app/qt/unit1.h"
#include "form/program_arguments.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// --help and --version print before Qt starts, so they need no display.
int PrintAndExit(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  switch (bytesetasm::ReadWindowProgramArguments(arguments)) {
  case bytesetasm::WindowProgramRequest::Help:
    return PrintAndExit(bytesetasm::WindowProgramUsage());
  case bytesetasm::WindowProgramRequest::Version:
    return PrintAndExit(bytesetasm::WindowProgramVersion(BYTESETASM_VERSION));
  case bytesetasm::WindowProgramRequest::ShowWindow:
    break;
  }
  bytesetasm::TApplication application(argc, argv);
  bytesetasm::TForm1 Form1;
  Form1.show();
  return bytesetasm::TApplication::exec();
}
