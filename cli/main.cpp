// bytesetasm-cli: the conversion for scripts. Reads a byte-set literal from
// standard input and writes the assembly listing to standard output; with
// --assemble the other way round.
#include "asm/assembler.h"
#include "core/byte_set_reader.h"
#include "core/conversion.h"
#include "core/utf8.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: bytesetasm-cli [--assemble [--original FILE]] [--address N] < input\n"
    "\n"
    "Reads a byte-set literal such as { 85, 139, 236 } from standard input (UTF-8)\n"
    "and writes its 32-bit x86 assembly listing (Intel syntax) to standard output,\n"
    "one instruction a line.\n"
    "\n"
    "Options:\n"
    "  --assemble   the other way round: read assembly, one statement a line, and\n"
    "               write its byte-set literal; an error is written to standard\n"
    "               error as 'line L, column C: reason' and the line's text;\n"
    "               warnings go to standard error too\n"
    "  --original FILE  with --assemble: FILE holds the byte-set literal the\n"
    "               listing was made from (at --address); lines left as listed\n"
    "               keep their bytes, and branches to its instructions follow\n"
    "               them when lines are inserted, deleted or changed\n"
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

bool WriteAll(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

// Assembly to a byte-set literal: the literal on standard output and the
// warnings on standard error, or the first error on standard error and
// nothing on standard output.
int AssembleToLiteral(std::string_view input,
                      const bytesetasm::assembler::AssemblyOptions& options) {
  const bytesetasm::assembler::AssemblyResult result =
      bytesetasm::assembler::Assemble(input, options);
  if (result.error) {
    std::cerr << bytesetasm::assembler::EnglishMessage(*result.error) << "\n";
    return kExitConversionFailed;
  }
  for (const bytesetasm::assembler::AssemblyWarning& warning : result.warnings) {
    std::cerr << bytesetasm::assembler::EnglishMessage(warning) << "\n";
  }
  if (!WriteAll(bytesetasm::FormatByteSet(result.bytes) + "\n")) {
    std::cerr << "bytesetasm-cli: cannot write standard output: " << std::strerror(errno) << "\n";
    return kExitConversionFailed;
  }
  return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
  bytesetasm::ListingOptions options;
  bool assemble = false;
  const char* originalPath = nullptr;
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
    if (arg == "--original") {
      if (i + 1 == argc) {
        return UsageError("--original needs a file");
      }
      originalPath = argv[++i];
      continue;
    }
    if (arg == "--assemble") {
      assemble = true;
      continue;
    }
    return UsageError("unknown argument '" + std::string(arg) + "'");
  }

  if (originalPath != nullptr && !assemble) {
    return UsageError("--original goes with --assemble");
  }
  // The original is read as a literal on standard input would be.
  std::vector<std::uint8_t> original;
  if (originalPath != nullptr) {
    std::ifstream file(originalPath, std::ios::binary);
    const std::string literal{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) {
      std::cerr << "bytesetasm-cli: cannot read " << originalPath << ": " << std::strerror(errno)
                << "\n";
      return kExitUsage;
    }
    if (const auto bad = bytesetasm::FindInvalidUtf8(literal)) {
      std::cerr << "bytesetasm-cli: " << originalPath
                << " is not UTF-8 text (invalid byte at offset " << *bad << ")\n";
      return kExitUsage;
    }
    try {
      original = bytesetasm::ReadByteSet(literal);
    } catch (const bytesetasm::EConvertError& e) {
      std::cerr << bytesetasm::ErrorBoxText(e.Message()) << "\n";
      return kExitConversionFailed;
    }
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
    bytesetasm::assembler::AssemblyOptions assembly;
    assembly.address = options.address;
    if (originalPath != nullptr) {
      assembly.original = original;
    }
    return AssembleToLiteral(input, assembly);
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
