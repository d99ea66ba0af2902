// bytesetasm-cli's command line: what it asks for, read from the arguments
// by one table of options, and the --help text made from the same table.
#pragma once

#include "core/byte_formats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bytesetasm::cli {

struct CommandLine {
  enum class Request { Convert, Help, Version };
  Request request = Request::Convert;
  bool assemble = false;
  std::optional<std::string> originalPath;
  std::uint32_t address = 0;
  bool addressGiven = false; // the user placed the code at `address`
  // How the bytes are read without --assemble: a byte-set literal, or hex.
  bool hexInput = false;
  // The bytes written (assembled, or read) in this format instead of the
  // literal or the listing; nothing: as without the option.
  std::optional<ByteFormat> output;
  // The listing with each line's address and bytes in front.
  bool addressColumns = false;
  // Nothing (or "-" on the command line): standard input.
  std::optional<std::string> inputPath;
  // Nothing: standard output.
  std::optional<std::string> outputPath;
};

// The command line the arguments ask for, or why they cannot be read (a
// message without the program's name). --help and --version end the reading:
// what follows them is not looked at.
std::variant<CommandLine, std::string> ReadCommandLine(const std::vector<std::string>& arguments);

// The text --help shows.
std::string UsageText();

} // namespace bytesetasm::cli
