// The command-line tool's standard input, output and error, moved as whole
// blocks of bytes: all of standard input is read before anything is
// converted, and each text handed over is written out whole. A failure gives
// the system's reason, which the tool reports; nothing here exits.
//
// The interface names no platform: the POSIX calls stay in the .cpp file, so
// a port adds its own binary modes and console writing there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm::cli {

// All of standard input, read once and held for as long as the object lives.
class StandardInput {
public:
  StandardInput() = default;
  ~StandardInput();
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  // Reads all of standard input; returns the reason when it cannot be read
  // (closed, a directory, an I/O error).
  std::optional<std::string> Read();

  std::string_view Text() const { return FText; }

private:
  std::optional<std::string> ReadAll();

  // A file is mapped into memory where it can be: no copy, no fresh pages.
  void* FMapping = nullptr;
  std::size_t FMappingSize = 0;
  // Anything else is read into memory that grows in place.
  char* FBuffer = nullptr;
  std::string_view FText;
};

// Makes the file named `utf8Path` (UTF-8) standard input, as `< FILE` in a
// shell would; returns the system's reason when it cannot be opened.
std::optional<std::string> RedirectStandardInput(const std::string& utf8Path);

// Makes the file named `utf8Path` standard output, created or emptied, as
// `> FILE` in a shell would; returns the system's reason when it cannot.
std::optional<std::string> RedirectStandardOutput(const std::string& utf8Path);

// Writes all of `text` to standard output; returns the reason when it cannot
// (a full disk, a closed stream).
std::optional<std::string> WriteStandardOutput(std::string_view text);

// Writes all of `text` to standard error, as far as it can: there is nowhere
// left to report a failure.
void WriteStandardError(std::string_view text);

} // namespace bytesetasm::cli
