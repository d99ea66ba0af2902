/*
 * Hands out the command line's arguments as strings and loads whole files into memory. On Windows
 * wide arguments become UTF-8, and a UTF-8 path becomes UTF-16 again for opening; elsewhere the
 * bytes pass through unchanged. An open file is closed by its handle on every return.
 */
#include "cli/program_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include "rtl/utf16_text.h"

#include <windows.h>

#include <shellapi.h>
#endif

namespace bytesetasm::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenForReading(const std::string& utf8Path) {
#ifdef _WIN32
  return FileHandle(_wfopen(Utf16(utf8Path).c_str(), L"rb"));
#else
  return FileHandle(std::fopen(utf8Path.c_str(), "rb"));
#endif
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide != nullptr) {
    for (int i = 1; i < count; ++i) {
      arguments.push_back(Utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
  }
  // Without the wide command line the narrow one is all there is.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
#else
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}

std::optional<std::string> ReadWholeFile(const std::string& utf8Path, std::string& text) {
  // Cleared first, so that a zero after a failed read means no reason was set and EIO stands in.
  errno = 0;
  const FileHandle file = OpenForReading(utf8Path);
  if (!file) {
    return std::strerror(errno);
  }
  text.clear();
  char block[1 << 16];
  std::size_t read = 0;
  while ((read = std::fread(block, 1, sizeof block, file.get())) > 0) {
    text.append(block, read);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  if (std::ferror(file.get())) {
    return std::strerror(errno != 0 ? errno : EIO);
  }
  return std::nullopt;
}

} // namespace bytesetasm::cli
