// bytesetasm-cli: the conversion for scripts. Reads a byte-set literal from
// standard input and writes the assembly listing to standard output; with
// --assemble the other way round.
#include "asm/assembler.h"
#include "cli/program_files.h"
#include "cli/standard_streams.h"
#include "core/byte_set_format.h"
#include "core/byte_set_reader.h"
#include "core/conversion.h"
#include "core/input_text.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"
#include "rtl/hex_digit.h"
#include "rtl/message_quote.h"

#include <algorithm>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// kUsage spells out these three numbers for scripts, so a change here needs one there. Input that
// is read but does not convert gives 1; input that cannot be read or decoded gives 2.
constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: bytesetasm-cli [--assemble [--original FILE]] [--address N] < input\n"
    "\n"
    "Reads a byte-set literal such as { 85, 139, 236 } from standard input (UTF-8,\n"
    "or UTF-16 with its byte order mark) and writes its 32-bit x86 assembly listing\n"
    "(Intel syntax) to standard output, one instruction a line.\n"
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
    "Each option may be given once.\n"
    "\n"
    "Exit status: 0 converted, 1 the input does not convert (the reason is on\n"
    "standard error), standard output cannot be written or memory runs out,\n"
    "2 bad usage, standard input or the original that cannot be read or is not\n"
    "UTF-8 (or UTF-16 with its byte order mark).\n";

using bytesetasm::MessageQuote;

// The first instruction's address: a 32-bit number, decimal or 0x
// hexadecimal (the assembler's spelling of numbers without its other
// prefixes and suffixes). Nothing, with the reason in `problem`, for
// anything else.
std::optional<std::uint32_t> ParseAddress(std::string_view text, std::string& problem) {
  const std::string written = MessageQuote(text);
  // A bare 0x has only two characters, so it counts as decimal and fails on its x below.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  const bool spelled = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
    return hex ? bytesetasm::HexDigitValue(c) >= 0 : c >= '0' && c <= '9';
  });
  std::uint64_t value = 0;
  bool overflow = false;
  // ReadNumber gets the text with its 0x, and only once every digit has passed. For 12h or -1 it
  // is not called, and value and overflow stay 0 and false.
  const bool read = spelled && bytesetasm::assembler::ReadNumber(text, value, overflow);
  // When ReadNumber fails with overflow set, the spelling was fine, so the number gets the range
  // message below instead of this one.
  if (!spelled || (!read && !overflow)) {
    problem = "--address takes a decimal or 0x hexadecimal number, not '" + written + "'";
    return std::nullopt;
  }
  // value has 64 bits so that this test can come before the narrowing: 4294967295 is accepted as
  // 0xffffffff, while 4294967296 is refused rather than wrapping to 0.
  if (overflow || value > 0xFFFFFFFF) {
    problem = "--address takes a 32-bit address (at most 0xffffffff), not '" + written + "'";
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

using bytesetasm::cli::WriteStandardError;

int UsageError(std::string_view message) {
  WriteStandardError("bytesetasm-cli: " + std::string(message) +
                     "\nTry 'bytesetasm-cli --help'.\n");
  return kExitUsage;
}

// Writes the tool's output; a write error (a full disk) fails the run.
int WriteOutput(std::string_view text) {
  if (const auto reason = bytesetasm::cli::WriteStandardOutput(text)) {
    WriteStandardError("bytesetasm-cli: cannot write standard output: " + *reason + "\n");
    return kExitConversionFailed;
  }
  return kExitOk;
}

// Assembly to a byte-set literal: the literal on standard output and the
// warnings on standard error, or the first error on standard error and
// nothing on standard output.
int AssembleToLiteral(std::string_view input,
                      const bytesetasm::assembler::AssemblyOptions& options) {
  const bytesetasm::assembler::AssemblyResult result =
      bytesetasm::assembler::Assemble(input, options);
  if (result.error) {
    WriteStandardError(bytesetasm::assembler::EnglishMessage(*result.error) + "\n");
    return kExitConversionFailed;
  }
  // Warnings go out before the literal, and only when assembly succeeded: a failed run shows its
  // error alone.
  for (const bytesetasm::assembler::AssemblyWarning& warning : result.warnings) {
    WriteStandardError(bytesetasm::assembler::EnglishMessage(warning) + "\n");
  }
  return WriteOutput(bytesetasm::FormatByteSet(result.bytes) + "\n");
}

// The bytes a listing was made from, read from `path` as a literal on
// standard input would be. Exit status on failure, with the reason written.
std::optional<int> ReadOriginal(const std::string& path, std::vector<std::uint8_t>& original) {
  std::string bytes;
  if (const auto reason = bytesetasm::cli::ReadWholeFile(path, bytes)) {
    WriteStandardError("bytesetasm-cli: cannot read " + MessageQuote(path) + ": " + *reason + "\n");
    return kExitUsage;
  }
  std::string converted;
  std::string_view literal;
  // literal is only a view, so bytes and converted have to stay alive until ReadByteSet has filled
  // the vector.
  if (const auto error = bytesetasm::ReadInputText(bytes, converted, literal)) {
    WriteStandardError(
        "bytesetasm-cli: " + bytesetasm::InputTextErrorMessage(*error, MessageQuote(path)) + "\n");
    return kExitUsage;
  }
  try {
    original = bytesetasm::ReadByteSet(literal);
  } catch (const bytesetasm::EConvertError& e) {
    WriteStandardError(bytesetasm::ErrorBoxText(e.Message()) + "\n");
    return kExitConversionFailed;
  }
  // No value means success: the caller returns a held status as the program's own, and original is
  // assigned only when ReadByteSet did not throw.
  return std::nullopt;
}

// Goes through the options before it opens a file, and reads the original before standard input,
// so a wrong command line or a bad original is reported without waiting for input. Running out of
// memory leaves as an exception for main.
int Run(const std::vector<std::string>& arguments) {
  bytesetasm::ListingOptions options;
  bool assemble = false;
  std::optional<std::string> originalPath;
  const std::size_t count = arguments.size();
  // A second --address or --original would silently replace the first.
  std::set<std::string_view> given;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view arg = arguments[i];
    // insert gives false in second for a name already in the set, so a repeated --address stops
    // here before its value is looked at. The set holds views into arguments, which outlives it.
    if ((arg == "--address" || arg == "--original" || arg == "--assemble") &&
        !given.insert(arg).second) {
      return UsageError(std::string(arg) + " is given more than once");
    }
    // Arguments are handled from left to right, so help ends the run before anything after it is
    // checked: --help --bogus prints the help, --bogus --help is a usage error.
    if (arg == "--help" || arg == "-h") {
      return WriteOutput(kUsage);
    }
    if (arg == "--version") {
      return WriteOutput("bytesetasm-cli " BYTESETASM_VERSION "\n");
    }
    if (arg == "--address") {
      if (i + 1 == count) {
        return UsageError("--address needs a value");
      }
      std::string problem;
      // The next argument is the value whatever it looks like, and ++i keeps the loop from reading
      // it as an option: --address --assemble fails in ParseAddress.
      const auto address = ParseAddress(arguments[++i], problem);
      if (!address) {
        return UsageError(problem);
      }
      options.address = *address;
      continue;
    }
    if (arg == "--original") {
      if (i + 1 == count) {
        return UsageError("--original needs a file");
      }
      originalPath = arguments[++i];
      continue;
    }
    if (arg == "--assemble") {
      assemble = true;
      continue;
    }
    return UsageError("unknown argument '" + MessageQuote(arg) + "'");
  }

  // Tested after the loop, so that the two options may come in either order.
  if (originalPath && !assemble) {
    return UsageError("--original goes with --assemble");
  }
  std::vector<std::uint8_t> original;
  if (originalPath) {
    if (const auto status = ReadOriginal(*originalPath, original)) {
      return *status;
    }
  }

  // Owns the bytes that Text shows and that input may point into, so it has to live until the
  // conversion is done.
  bytesetasm::cli::StandardInput standardInput;
  if (const auto reason = standardInput.Read()) {
    WriteStandardError("bytesetasm-cli: cannot read standard input: " + *reason + "\n");
    return kExitUsage;
  }
  std::string converted;
  std::string_view input;
  if (const auto error = bytesetasm::ReadInputText(standardInput.Text(), converted, input)) {
    WriteStandardError(
        "bytesetasm-cli: " + bytesetasm::InputTextErrorMessage(*error, "standard input") + "\n");
    return kExitUsage;
  }

  if (assemble) {
    bytesetasm::assembler::AssemblyOptions assembly;
    assembly.address = options.address;
    if (originalPath) {
      assembly.original = original;
    }
    return AssembleToLiteral(input, assembly);
  }

  // The whole literal is converted before the first piece is written, so a literal with an error
  // leaves standard output empty.
  std::vector<std::uint8_t> bytes;
  try {
    bytes = bytesetasm::ReadByteSet(input);
  } catch (const bytesetasm::EConvertError& e) {
    WriteStandardError(bytesetasm::ErrorBoxText(e.Message()) + "\n");
    return kExitConversionFailed;
  }
  // The listing goes out piece by piece as it is made.
  int status = kExitOk;
  // A failed write gives false to WriteListing and leaves 1 in status for the last return;
  // WriteOutput has already written the reason.
  const auto write = [&status](std::string_view piece) {
    status = WriteOutput(piece);
    return status == kExitOk;
  };
  if (bytesetasm::WriteListing(bytes, write, options) != CS_ERR_OK) {
    WriteStandardError("转换出错!\n");
    return kExitConversionFailed;
  }
  return status;
}

} // namespace

int main(int argc, char** argv) {
  // An input buffer that cannot grow throws bad_alloc, which becomes status 1 here. The message is
  // a literal passed as a view, so no string has to be built for it.
  try {
    return Run(bytesetasm::cli::ProgramArguments(argc, argv));
  } catch (const std::bad_alloc&) {
    WriteStandardError("bytesetasm-cli: out of memory\n");
    return kExitConversionFailed;
  }
}
