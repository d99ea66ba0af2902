// The command line's arguments and the files they name, as UTF-8 on every
// system: on Windows the narrow arguments are in the ANSI code page, which
// cannot hold every file name, so the arguments come from the wide command
// line and files are opened by their UTF-16 names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bytesetasm::cli {

// The program's arguments after its name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Reads the whole file named `utf8Path` into `text`; returns the system's
// reason when it cannot.
std::optional<std::string> ReadWholeFile(const std::string& utf8Path, std::string& text);

} // namespace bytesetasm::cli
