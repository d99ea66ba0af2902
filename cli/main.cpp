// bytesetasm-cli: the conversion for scripts. Reads a byte-set literal from a
// file or standard input and writes the assembly listing to standard output
// or a file; with --assemble the other way round.
#include "asm/assembler.h"
#include "asm/debugger_assembly.h"
#include "cli/command_line.h"
#include "cli/message_hints.h"
#include "cli/program_files.h"
#include "cli/standard_streams.h"
#include "core/byte_formats.h"
#include "core/byte_set_reader.h"
#include "core/conversion.h"
#include "core/hex_bytes_reader.h"
#include "core/input_text.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"
#include "rtl/message_quote.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// kUsage spells out these three numbers for scripts, so a change here needs one there. Input that
// is read but does not convert gives 1; input that cannot be read or decoded gives 2.
constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

using bytesetasm::MessageQuote;

using bytesetasm::cli::WriteStandardError;

// An error's message and, where the input suggests one, a hint on the line
// after it.
void WriteError(const std::string& message, const std::optional<std::string>& hint) {
  WriteStandardError(message + "\n" + (hint ? *hint + "\n" : ""));
}

int UsageError(std::string_view message) {
  WriteStandardError("bytesetasm-cli: " + std::string(message) +
                     "\nTry 'bytesetasm-cli --help'.\n");
  return kExitUsage;
}

// Writes the tool's output, standard output or the file given with -o
// (`path`); a write error (a full disk) fails the run.
int WriteOutput(std::string_view text, const std::optional<std::string>& path = std::nullopt) {
  if (const auto reason = bytesetasm::cli::WriteStandardOutput(text)) {
    WriteStandardError("bytesetasm-cli: cannot write " +
                       (path ? MessageQuote(*path) : std::string("standard output")) + ": " +
                       *reason + "\n");
    return kExitConversionFailed;
  }
  return kExitOk;
}

// Makes the file given with -o standard output. It is opened once the input
// is read and converted, so that an input that does not convert leaves it as
// it was, and the input may be the same file. Exit status on failure, with
// the reason written.
std::optional<int> OpenOutput(const std::optional<std::string>& path) {
  if (!path) {
    return std::nullopt;
  }
  if (const auto reason = bytesetasm::cli::RedirectStandardOutput(*path)) {
    WriteStandardError("bytesetasm-cli: cannot write " + MessageQuote(*path) + ": " + *reason +
                       "\n");
    return kExitConversionFailed;
  }
  return std::nullopt;
}

// The assembled bytes on the output in `format` and the warnings on
// standard error, or the first error on standard error and nothing on the
// output.
int WriteAssembly(const bytesetasm::assembler::AssemblyResult& result, std::string_view input,
                  const bytesetasm::cli::CommandLine& line) {
  if (result.error) {
    WriteError(bytesetasm::assembler::EnglishMessage(*result.error),
               bytesetasm::cli::AssemblyHint(*result.error, input));
    return kExitConversionFailed;
  }
  for (const bytesetasm::assembler::AssemblyWarning& warning : result.warnings) {
    WriteStandardError(bytesetasm::assembler::EnglishMessage(warning) + "\n");
  }
  if (const auto status = OpenOutput(line.outputPath)) {
    return *status;
  }
  return WriteOutput(
      bytesetasm::FormatBytes(result.bytes, line.output.value_or(bytesetasm::ByteFormat::ByteSet)) +
          "\n",
      line.outputPath);
}

// Assembly to bytes. A debugger's listing gives its bytes and its address
// itself, so --original and --address do not go with it.
int Assemble(std::string_view input, const bytesetasm::cli::CommandLine& line,
             const std::vector<std::uint8_t>& original) {
  if (auto listing = bytesetasm::assembler::AssembleDebuggerListing(input)) {
    if (line.originalPath || line.addressGiven) {
      return UsageError("the input is a debugger's listing (" +
                        std::string(bytesetasm::DebuggerFormatName(listing->format)) +
                        "), which gives its own bytes and address: " +
                        (line.originalPath ? "--original" : "--address") + " does not go with it");
    }
    return WriteAssembly(listing->result, input, line);
  }
  bytesetasm::assembler::AssemblyOptions assembly;
  assembly.address = line.address;
  assembly.placed = line.addressGiven;
  if (line.originalPath) {
    assembly.original = original;
  }
  return WriteAssembly(bytesetasm::assembler::Assemble(input, assembly), input, line);
}

// The bytes the input writes: a byte-set literal, or hex. Exit status on
// failure, with the reason written.
std::optional<int> ReadBytes(std::string_view input, const bytesetasm::cli::CommandLine& line,
                             std::vector<std::uint8_t>& bytes) {
  if (line.hexInput) {
    bytesetasm::HexBytesError error;
    auto read = bytesetasm::ReadHexBytes(input, error);
    if (!read) {
      WriteStandardError(bytesetasm::EnglishMessage(error) + "\n");
      return kExitConversionFailed;
    }
    bytes = std::move(*read);
    return std::nullopt;
  }
  try {
    bytes = bytesetasm::ReadByteSet(input);
  } catch (const bytesetasm::EConvertError& e) {
    WriteError(bytesetasm::ErrorBoxText(e.Message()), bytesetasm::cli::LiteralHint(input));
    return kExitConversionFailed;
  }
  return std::nullopt;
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
  if (const auto error = bytesetasm::ReadInputText(bytes, converted, literal)) {
    WriteError("bytesetasm-cli: " + bytesetasm::InputTextErrorMessage(*error, MessageQuote(path)),
               bytesetasm::cli::InputTextHint(*error, bytes));
    return kExitUsage;
  }
  try {
    original = bytesetasm::ReadByteSet(literal);
  } catch (const bytesetasm::EConvertError& e) {
    WriteError(bytesetasm::ErrorBoxText(e.Message()), bytesetasm::cli::LiteralHint(literal));
    return kExitConversionFailed;
  }
  return std::nullopt;
}

int Run(const std::vector<std::string>& arguments) {
  const auto read = bytesetasm::cli::ReadCommandLine(arguments);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    return UsageError(*problem);
  }
  const auto& line = std::get<bytesetasm::cli::CommandLine>(read);
  if (line.request == bytesetasm::cli::CommandLine::Request::Help) {
    return WriteOutput(bytesetasm::cli::UsageText());
  }
  if (line.request == bytesetasm::cli::CommandLine::Request::Version) {
    return WriteOutput("bytesetasm-cli " BYTESETASM_VERSION "\n");
  }

  std::vector<std::uint8_t> original;
  if (line.originalPath) {
    if (const auto status = ReadOriginal(*line.originalPath, original)) {
      return *status;
    }
  }
  const std::string inputName = line.inputPath ? MessageQuote(*line.inputPath) : "standard input";
  if (line.inputPath) {
    if (const auto reason = bytesetasm::cli::RedirectStandardInput(*line.inputPath)) {
      WriteStandardError("bytesetasm-cli: cannot read " + inputName + ": " + *reason + "\n");
      return kExitUsage;
    }
  }
  bytesetasm::cli::StandardInput standardInput;
  if (const auto reason = standardInput.Read()) {
    WriteStandardError("bytesetasm-cli: cannot read " + inputName + ": " + *reason + "\n");
    return kExitUsage;
  }
  std::string converted;
  std::string_view input;
  if (const auto error = bytesetasm::ReadInputText(standardInput.Text(), converted, input)) {
    WriteError("bytesetasm-cli: " + bytesetasm::InputTextErrorMessage(*error, inputName),
               bytesetasm::cli::InputTextHint(*error, standardInput.Text()));
    return kExitUsage;
  }

  if (line.assemble) {
    return Assemble(input, line, original);
  }

  std::vector<std::uint8_t> bytes;
  if (const auto status = ReadBytes(input, line, bytes)) {
    return *status;
  }
  if (const auto status = OpenOutput(line.outputPath)) {
    return *status;
  }
  if (line.output) {
    return WriteOutput(bytesetasm::FormatBytes(bytes, *line.output) + "\n", line.outputPath);
  }
  // The listing goes out piece by piece as it is made.
  int status = kExitOk;
  const auto write = [&status, &line](std::string_view piece) {
    status = WriteOutput(piece, line.outputPath);
    return status == kExitOk;
  };
  bytesetasm::ListingOptions options;
  options.address = line.address;
  if (line.addressColumns) {
    options.columns = bytesetasm::ListingColumns::AddressAndBytes;
  }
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
