// bytesetasm-cli: the conversion for scripts. Reads a byte-set literal from
// standard input and writes the assembly listing to standard output; with
// --assemble the other way round.
#include "asm/assembler.h"
#include "core/conversion.h"
#include "core/utf8.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#ifdef _WIN32
#include "cli/windows_console.h"
#endif

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: bytesetasm-cli [--assemble] [--address N] < input\n"
    "\n"
    "Reads a byte-set literal such as { 85, 139, 236 } from standard input (UTF-8)\n"
    "and writes its 32-bit x86 assembly listing (Intel syntax) to standard output,\n"
    "one instruction a line.\n"
    "\n"
    "Options:\n"
    "  --assemble   the other way round: read assembly, one statement a line, and\n"
    "               write its byte-set literal; an error is written to standard\n"
    "               error as 'line L, column C: reason' and the line's text\n"
    "  --address N  address of the first instruction, decimal or 0x hex (default 0)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 converted, 1 the input does not convert (the reason is on\n"
    "standard error), 2 bad usage or input that is not UTF-8.\n";

// The first instruction's address: a 32-bit number, decimal or 0x
// hexadecimal. Nothing, with the reason in `problem`, for anything else.
std::optional<std::uint32_t> ParseAddress(std::string_view text, std::string& problem) {
  const std::string written(text);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  const bool tooWide = ec == std::errc::result_out_of_range || value > 0xFFFFFFFF;
  if (text.empty() || end != text.data() + text.size() || (ec != std::errc{} && !tooWide)) {
    problem = "--address takes a decimal or 0x hexadecimal number, not '" + written + "'";
    return std::nullopt;
  }
  if (tooWide) {
    problem = "--address takes a 32-bit address (at most 0xffffffff), not '" + written + "'";
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

int UsageError(std::string_view message) {
  std::cerr << "bytesetasm-cli: " << message << "\nTry 'bytesetasm-cli --help'.\n";
  return kExitUsage;
}

// Through std::cout, which on Windows writes to a console with WriteConsoleW.
bool WriteAll(std::string_view text) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  return static_cast<bool>(std::cout);
}

// Assembly to a byte-set literal: the literal on standard output, or the first
// error on standard error and nothing on standard output.
int Assemble(std::string_view input, std::uint64_t address) {
  const bytesetasm::assembler::AssemblyResult result =
      bytesetasm::assembler::Assemble(input, address);
  if (result.error) {
    std::cerr << bytesetasm::assembler::EnglishMessage(*result.error) << "\n";
    return kExitConversionFailed;
  }
  if (!WriteAll(bytesetasm::assembler::FormatByteSet(result.bytes) + "\n")) {
    std::cerr << "bytesetasm-cli: cannot write standard output: " << std::strerror(errno) << "\n";
    return kExitConversionFailed;
  }
  return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  bytesetasm::cli::PrepareWindowsStandardStreams();
#endif
  bytesetasm::ListingOptions options;
  bool assemble = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return kExitOk;
    }
    if (arg == "--version") {
      std::cout << "bytesetasm-cli " BYTESETASM_VERSION "\n";
      return kExitOk;
    }
    if (arg == "--address") {
      if (i + 1 == argc) {
        return UsageError("--address needs a value");
      }
      std::string problem;
      const auto address = ParseAddress(argv[++i], problem);
      if (!address) {
        return UsageError(problem);
      }
      options.address = *address;
      continue;
    }
    if (arg == "--assemble") {
      assemble = true;
      continue;
    }
    return UsageError("unknown argument '" + std::string(arg) + "'");
  }

  std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  if (std::cin.bad()) {
    std::cerr << "bytesetasm-cli: cannot read standard input: " << std::strerror(errno) << "\n";
    return kExitUsage;
  }
  if (const auto bad = bytesetasm::FindInvalidUtf8(input)) {
    std::cerr << "bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset " << *bad
              << ")\n";
    return kExitUsage;
  }

  if (assemble) {
    return Assemble(input, options.address);
  }

  std::string listing;
  try {
    if (bytesetasm::ConvertByteSetToAssembly(input, listing, options) != CS_ERR_OK) {
      std::cerr << "转换出错!\n";
      return kExitConversionFailed;
    }
  } catch (const bytesetasm::EConvertError& e) {
    std::cerr << bytesetasm::ErrorBoxText(e.Message()) << "\n";
    return kExitConversionFailed;
  }
  if (!WriteAll(listing)) {
    std::cerr << "bytesetasm-cli: cannot write standard output: " << std::strerror(errno) << "\n";
    return kExitConversionFailed;
  }
  return kExitOk;
}
