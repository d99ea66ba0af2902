/*
 * Reads the window program's arguments into one request and builds the texts that answer a help or
 * version request; nothing here prints or exits, which is left to the caller.
 */
#include "form/program_arguments.h"

namespace bytesetasm {

// Returns at the first match from the left, so "-V -h" gives Version. An option must match whole
// and in case: "-v" and "--help=x" are passed over.
WindowProgramRequest ReadWindowProgramArguments(const std::vector<std::string_view>& arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "-h" || argument == "--help") {
      return WindowProgramRequest::Help;
    }
    if (argument == "-V" || argument == "--version") {
      return WindowProgramRequest::Version;
    }
  }
  // Also reached with an empty list; an unknown argument is no error here.
  return WindowProgramRequest::ShowWindow;
}

std::string WindowProgramUsage() {
  return "Usage: bytesetasm [options]\n"
         "\n"
         "Opens the window that turns a byte-set literal such as { 85, 139, 236 }\n"
         "into its 32-bit x86 assembly listing (Intel syntax) and back. Paste the\n"
         "literal into the upper area (字节区, bytes) and press the left button\n"
         "(字节集转汇编, byte set to assembly): the listing appears in the lower area\n"
         "(汇编区, assembly). Edit the listing and press the right button\n"
         "(汇编转字节集, assembly to byte set): its literal replaces the upper\n"
         "area's. bytesetasm-cli does the same from the command line.\n"
         "\n"
         "Options:\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "Any other argument is left to the window toolkit (on Linux, Qt: for\n"
         "example -platform offscreen).\n";
}

std::string WindowProgramVersion(std::string_view version) {
  // The view is copied first because a string literal and a string_view cannot be joined with +.
  return "bytesetasm " + std::string(version) + "\n";
}

} // namespace bytesetasm
