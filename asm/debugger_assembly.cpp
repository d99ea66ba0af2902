#include "asm/debugger_assembly.h"

#include "asm/internal/debugger_syntax.h"
#include "asm/internal/listing_decoder.h"
#include "asm/internal/source_lines.h"
#include "core/byte_formats.h"
#include "core/listing.h"
#include "rtl/lower_case.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bytesetasm::assembler {

namespace {

// Bytes left out between two lines of one stretch: a few deleted lines, not
// another stretch of memory.
constexpr std::uint64_t kLargestGap = 64 * 1024;

// Stands in for bytes left out: int3, which no listing's text of a copied
// stretch is likely to repeat.
constexpr std::uint8_t kLeftOut = 0xCC;

// What a line of the source came from: its text in the user's line (from
// `textOffset` on), and where each character of the source line came from
// when it was translated.
struct LineOrigin {
  std::size_t textOffset = 0;
  bool translated = false;
  std::vector<std::size_t> from;
};

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

// Bytes Capstone decodes as no instruction, which it lists as ".byte".
bool IsData(const TCsInsn& insn) {
  return insn.mnemonic == ".byte";
}

// A debugger's text for bytes that are no instruction: objdump's "(bad)" and
// ".byte 0xff", x64dbg's "???", OllyDbg's "DB FF", Cheat Engine's "db FF".
bool SaysData(std::string_view text) {
  const std::string lower = LowerCaseUtf8(text);
  return lower == "(bad)" || lower == "???" || lower.starts_with(".byte ") ||
         lower.starts_with("db ");
}

class DebuggerSource {
public:
  DebuggerSource(std::string_view text, const DebuggerListing& listing)
      : FText(text), FListing(listing), FLines(SourceLines(text)) {}

  // Builds the source and the original; false with `error` set.
  bool Build(AssemblyError& error);

  const std::string& Source() const { return FSource; }
  const std::vector<std::uint8_t>& Original() const { return FOriginal; }
  // Found while building: numbers of typed lines read in hex.
  const std::vector<AssemblyWarning>& Warnings() const { return FWarnings; }

  // The error at its line and column in the text given.
  AssemblyError InText(AssemblyError error) const;

private:
  std::string_view LineText(std::size_t line) const {
    return line < FLines.size() ? FLines[line] : std::string_view{};
  }
  AssemblyError LineError(std::size_t line, std::size_t offset, AssemblyErrorReason reason,
                          std::string detail) const;
  bool AddInstruction(std::size_t line, const DebuggerLine& debuggerLine, AssemblyError& error);
  bool AddOwn(std::size_t line, AssemblyError& error);
  bool Agrees(const std::string& text, const std::string& listed, std::uint64_t address);
  void Add(std::string_view code, LineOrigin origin) {
    FSource += code;
    FSource += '\n';
    FOrigins.push_back(std::move(origin));
  }

  std::string_view FText;
  const DebuggerListing& FListing;
  std::vector<std::string_view> FLines;
  std::string FSource;
  std::vector<LineOrigin> FOrigins;
  std::vector<std::uint8_t> FOriginal;
  std::vector<AssemblyWarning> FWarnings;
  std::uint64_t FNext = 0;
  ListingDecoder FDecoder;
  TCsInsn FInsn;
};

AssemblyError DebuggerSource::LineError(std::size_t line, std::size_t offset,
                                        AssemblyErrorReason reason, std::string detail) const {
  AssemblyError error;
  error.line = static_cast<int>(line) + 1;
  error.lineText = std::string(LineText(line));
  error.column = static_cast<int>(CodePoints(LineText(line).substr(0, offset))) + 1;
  error.reason = reason;
  error.detail = std::move(detail);
  return error;
}

// The text says what the bytes are when the assembler's bytes for it at the
// same address list as they do.
bool DebuggerSource::Agrees(const std::string& text, const std::string& listed,
                            std::uint64_t address) {
  if (CodeOf(text) == listed) {
    return true;
  }
  AssemblyOptions options;
  options.address = address;
  options.placed = true;
  const AssemblyResult own = Assemble(text, options);
  if (own.error || own.bytes.empty() || !FDecoder.Decode(own.bytes, address, FInsn) ||
      FInsn.size != own.bytes.size()) {
    return false;
  }
  std::string ownListed;
  AppendListingLine(ownListed, FInsn.mnemonic, FInsn.op_str);
  return CodeOf(ownListed) == listed;
}

bool DebuggerSource::AddInstruction(std::size_t line, const DebuggerLine& debuggerLine,
                                    AssemblyError& error) {
  if (FOriginal.empty()) {
    FNext = debuggerLine.address;
  }
  const std::uint64_t address = debuggerLine.address;
  if (address < FNext || address - FNext > kLargestGap) {
    error = LineError(line, 0, AssemblyErrorReason::DebuggerAddressNotFollowing,
                      AddressText(address) + " " + AddressText(FNext));
    return false;
  }
  FOriginal.insert(FOriginal.end(), address - FNext, kLeftOut);
  const std::vector<std::uint8_t>& bytes = debuggerLine.bytes;
  if (!FDecoder.Decode(bytes, address, FInsn) || FInsn.size != bytes.size() ||
      (IsData(FInsn) && !SaysData(debuggerLine.text))) {
    error = LineError(line, 0, AssemblyErrorReason::DebuggerBytesNotOneInstruction,
                      FormatBytes(bytes, ByteFormat::Hex));
    return false;
  }
  FOriginal.insert(FOriginal.end(), bytes.begin(), bytes.end());
  FNext = address + bytes.size();
  std::string listed;
  AppendListingLine(listed, FInsn.mnemonic, FInsn.op_str);
  listed = std::string(CodeOf(listed));
  LineOrigin origin{debuggerLine.textOffset, false, {}};
  // The tool's own listing with addresses, and unedited lines of objdump's
  // or of another copy of the listing, say it as the listing does; data is
  // data in every debugger's words.
  if (CodeOf(debuggerLine.text) == listed || IsData(FInsn)) {
    Add(listed, std::move(origin));
    return true;
  }
  DebuggerText translated =
      TranslateDebuggerText(FListing.format, FListing.module, debuggerLine.text);
  std::string unfilled;
  if (!FillNames(translated, listed, unfilled)) {
    const std::size_t at = debuggerLine.text.find(unfilled);
    error = LineError(line, debuggerLine.textOffset + (at == std::string_view::npos ? 0 : at),
                      AssemblyErrorReason::DebuggerName, unfilled);
    return false;
  }
  if (Agrees(translated.text, listed, address)) {
    Add(listed, std::move(origin));
    return true;
  }
  origin.translated = true;
  origin.from = std::move(translated.from);
  Add(translated.text, std::move(origin));
  return true;
}

bool DebuggerSource::AddOwn(std::size_t line, AssemblyError& error) {
  DebuggerText translated = TranslateDebuggerText(FListing.format, FListing.module, LineText(line));
  if (!translated.names.empty()) {
    const DebuggerText::Name& name = translated.names.front();
    error = LineError(line, translated.from[name.offset], AssemblyErrorReason::DebuggerName,
                      translated.text.substr(name.offset, name.length));
    return false;
  }
  // A line typed in between may mean its numbers in decimal: said.
  for (const std::string& number : translated.decimalLooking) {
    AssemblyWarning warning;
    warning.line = static_cast<int>(line) + 1;
    warning.kind = AssemblyWarningKind::HexNumberInListing;
    warning.text = number;
    warning.target = std::stoull(number, nullptr, 16);
    FWarnings.push_back(std::move(warning));
  }
  Add(translated.text, LineOrigin{0, true, std::move(translated.from)});
  return true;
}

bool DebuggerSource::Build(AssemblyError& error) {
  FSource.reserve(FText.size());
  std::size_t next = 0;
  for (std::size_t line = 0; line < FListing.kinds.size(); ++line) {
    switch (FListing.kinds[line]) {
    case DebuggerLineKind::Instruction:
      if (!AddInstruction(line, FListing.lines[next++], error)) {
        return false;
      }
      break;
    case DebuggerLineKind::Own:
      if (!AddOwn(line, error)) {
        return false;
      }
      break;
    case DebuggerLineKind::Nothing:
      Add({}, LineOrigin{});
      break;
    }
  }
  return true;
}

AssemblyError DebuggerSource::InText(AssemblyError error) const {
  if (error.line < 1 || static_cast<std::size_t>(error.line) > FOrigins.size()) {
    return error;
  }
  const auto line = static_cast<std::size_t>(error.line) - 1;
  const LineOrigin& origin = FOrigins[line];
  // The column in the source line, as a byte offset (the translation keeps
  // the user's characters, and what it adds is ASCII).
  const std::string_view sourceLine = SourceLines(FSource)[line];
  std::size_t offset = 0;
  for (int column = 1; column < error.column && offset < sourceLine.size(); ++column) {
    ++offset;
    while (offset < sourceLine.size() &&
           (static_cast<unsigned char>(sourceLine[offset]) & 0xC0) == 0x80) {
      ++offset;
    }
  }
  std::size_t userOffset = origin.textOffset;
  if (origin.translated && !origin.from.empty()) {
    userOffset += origin.from[std::min(offset, origin.from.size() - 1)];
  }
  error.lineText = std::string(LineText(line));
  error.column = static_cast<int>(CodePoints(LineText(line).substr(0, userOffset))) + 1;
  return error;
}

} // namespace

std::optional<DebuggerAssembly> AssembleDebuggerListing(std::string_view text) {
  std::optional<DebuggerListingError> listingError;
  const std::optional<DebuggerListing> listing = ReadDebuggerListing(text, listingError);
  if (!listing) {
    return std::nullopt;
  }
  DebuggerAssembly assembly;
  assembly.format = listing->format;
  if (listingError) {
    AssemblyError error;
    error.line = static_cast<int>(listingError->line);
    error.column = 1;
    error.lineText = listingError->lineText;
    if (listingError->problem == DebuggerListingProblem::MixedFormats) {
      error.reason = AssemblyErrorReason::DebuggerFormatsMixed;
      error.detail = std::string(DebuggerFormatName(listingError->lineFormat)) + "|" +
                     std::string(DebuggerFormatName(listingError->format));
    } else {
      error.reason = AssemblyErrorReason::DebuggerOtherModule;
      error.detail = listing->module;
    }
    assembly.result.error = std::move(error);
    return assembly;
  }
  assembly.address = listing->lines.front().address;
  DebuggerSource source(text, *listing);
  AssemblyError error;
  if (!source.Build(error)) {
    assembly.result.error = std::move(error);
    return assembly;
  }
  AssemblyOptions options;
  options.address = assembly.address;
  options.original = std::span<const std::uint8_t>(source.Original());
  options.originalBelongs = true;
  options.placed = true;
  assembly.result = Assemble(source.Source(), options);
  if (assembly.result.error) {
    assembly.result.error = source.InText(*assembly.result.error);
  } else {
    std::vector<AssemblyWarning>& warnings = assembly.result.warnings;
    warnings.insert(warnings.end(), source.Warnings().begin(), source.Warnings().end());
    std::stable_sort(
        warnings.begin(), warnings.end(),
        [](const AssemblyWarning& a, const AssemblyWarning& b) { return a.line < b.line; });
  }
  assembly.result.rewrites.clear();
  return assembly;
}

} // namespace bytesetasm::assembler
