// The window program's command line: -h/--help and -V/--version print their
// text and end the program before any window is made; every other argument
// is left to the window toolkit (Qt reads -platform, -style and the like).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm {

enum class WindowProgramRequest { ShowWindow, Help, Version };

// What the arguments after the program's name ask for: the first -h, --help,
// -V or --version decides.
WindowProgramRequest ReadWindowProgramArguments(const std::vector<std::string_view>& arguments);

// The text --help prints.
std::string WindowProgramUsage();

// The text --version prints: the program's name and `version`.
std::string WindowProgramVersion(std::string_view version);

} // namespace bytesetasm
