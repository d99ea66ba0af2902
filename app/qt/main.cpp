// bytesetasm: the window. Start-up: the application object, then the one
// window, then the message loop until that window is closed. With Qt every
// top-level window has its own taskbar button, so the main window owns it.
#include "app/qt/application.h"
#include "app/qt/unit1.h"
#include "form/program_arguments.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// --help and --version print before Qt starts, so they need no display.
int PrintAndExit(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

// On X11 or Wayland with neither display named, Qt's own failure is an
// abort with several lines about plugins: one line says what is missing and
// how to get a virtual display. Another platform asked for (offscreen,
// tests) needs none.
bool NoDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool needsOne = platform == nullptr || *platform == '\0' ||
                        std::string_view(platform).starts_with("xcb") ||
                        std::string_view(platform).starts_with("wayland");
  const auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return needsOne && !named("DISPLAY") && !named("WAYLAND_DISPLAY");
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
#ifndef _WIN32
  if (NoDisplay()) {
    std::fputs("bytesetasm: no display (DISPLAY is not set); without a desktop use a virtual "
               "one: xvfb-run -a bytesetasm\n",
               stderr);
    return 1;
  }
#endif
  bytesetasm::TApplication application(argc, argv);
  bytesetasm::TForm1 Form1;
  Form1.show();
  return bytesetasm::TApplication::exec();
}
