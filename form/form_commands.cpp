#include "form/form_commands.h"

#include "asm/assembler.h"
#include "asm/debugger_assembly.h"
#include "core/byte_set_format.h"
#include "core/byte_set_reader.h"
#include "core/hex_bytes_reader.h"
#include "core/utf8.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

namespace bytesetasm {

namespace {

// A box shows this many warnings; the rest are counted, so the box fits on
// the screen however many branches a text has.
constexpr std::size_t kWarningsShown = 10;

std::string WarningBoxText(const std::vector<assembler::AssemblyWarning>& warnings) {
  std::string text;
  const std::size_t shown = std::min(warnings.size(), kWarningsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) {
      text += "\n";
    }
    text += assembler::ChineseMessage(warnings[i]);
  }
  if (warnings.size() > shown) {
    text += "\n另有 " + std::to_string(warnings.size() - shown) + " 条同类警告";
  }
  return text;
}

// Selects from the end of the error's line to its column (in code points; a
// column past the end of the line stops there) in the lower area, whose text
// has `skipped` bytes in front of `text`. The line is found as the assembler
// counted it; the end of the text stands for a line beyond it.
TFormSelection AssemblyErrorSelection(std::string_view text, std::size_t skipped,
                                      const assembler::AssemblyError& error) {
  std::size_t start = 0;
  for (int line = 1; line < error.line && start < text.size(); ++line) {
    start = assembler::SourceLineAt(text, start).next;
  }
  const std::size_t end = start + assembler::SourceLineAt(text, start).text.size();
  std::size_t caret = start;
  for (int column = 1; column < error.column && caret < end; ++column) {
    ++caret; // over the lead byte, then the continuation bytes
    while (caret < end && (static_cast<unsigned char>(text[caret]) & 0xC0) == 0x80) {
      ++caret;
    }
  }
  return TFormSelection{TFormArea::Lower, skipped + end, skipped + caret};
}

// The update for an assembly of the lower area's `text` (after `skipped`
// bytes of the area): the error's box and selection, or the literal, and a
// warning box with `notice` and the warnings.
TFormUpdate AssembledUpdate(const assembler::AssemblyResult& result, std::string_view text,
                            std::size_t skipped, const std::string& notice) {
  TFormUpdate update;
  if (result.error) {
    update.selection = AssemblyErrorSelection(text, skipped, *result.error);
    update.box = TFormBox{TFormBoxKind::Error, assembler::ChineseMessage(*result.error)};
    return update;
  }
  update.upperText = FormatByteSet(result.bytes) + "\r\n";
  update.bytes = result.bytes;
  if (!notice.empty() || !result.warnings.empty()) {
    std::string boxText = notice;
    if (!result.warnings.empty()) {
      if (!boxText.empty()) {
        boxText += '\n';
      }
      boxText += WarningBoxText(result.warnings);
    }
    update.box = TFormBox{TFormBoxKind::Warning, boxText};
  }
  return update;
}

} // namespace

TFormUpdate ByteSetToAssemblyCommand(std::string_view upperText, const ListingOptions& options) {
  TFormUpdate update;
  ListingOptions windowOptions = options;
  windowOptions.lineEnd = "\r\n";
  std::string listing;
  const std::string_view literal = WithoutByteOrderMark(upperText);
  try {
    if (ConvertByteSetToAssembly(literal, listing, windowOptions) != CS_ERR_OK) {
      update.lowerText.emplace();
      update.box = TFormBox{TFormBoxKind::Message, "转换出错!"};
      return update;
    }
  } catch (const EConvertError& error) {
    // The lower area is emptied before the text is read, so it stays empty.
    update.lowerText.emplace();
    update.box = TFormBox{TFormBoxKind::Error, ErrorBoxText(error.Message())};
    if (const auto place = FindInvalidByteSetItem(literal)) {
      const auto offset =
          static_cast<std::size_t>(literal.data() - upperText.data()) + place->offset;
      update.selection = TFormSelection{TFormArea::Upper, offset, offset + place->length};
    }
    return update;
  }
  update.lowerText = std::move(listing);
  return update;
}

TFormUpdate AssemblyToByteSetCommand(std::string_view upperText, std::string_view lowerText,
                                     const ListingOptions& options, bool listedFromUpper) {
  const std::string_view assemblyText = WithoutByteOrderMark(lowerText);
  const auto skipped = static_cast<std::size_t>(assemblyText.data() - lowerText.data());
  // A debugger's listing gives its own bytes and address.
  if (std::optional<assembler::DebuggerAssembly> listing =
          assembler::AssembleDebuggerListing(assemblyText)) {
    return AssembledUpdate(listing->result, assemblyText, skipped, {});
  }
  // The upper area holds the bytes the listing was made from until the user
  // changes it; when it does not read as a literal there is no original.
  std::optional<std::vector<std::uint8_t>> original;
  try {
    original = ReadByteSet(WithoutByteOrderMark(upperText));
  } catch (const EConvertError&) {
  }
  assembler::AssemblyOptions assembly;
  assembly.address = options.address;
  if (original) {
    assembly.original = std::span<const std::uint8_t>(*original);
    assembly.originalBelongs = listedFromUpper;
  }
  assembler::AssemblyResult result = assembler::Assemble(assemblyText, assembly);
  // Bytes the listing was not made from are no original: the text is
  // assembled without them, and the box says why.
  std::string notice;
  if (result.error && assembler::OriginalDoesNotBelong(result.error->reason)) {
    notice = assembler::ChineseMessage(*result.error) + "，已不按原字节集汇编";
    assembly.original.reset();
    result = assembler::Assemble(assemblyText, assembly);
  }
  TFormUpdate update = AssembledUpdate(result, assemblyText, skipped, notice);
  // The listing's numbers name the new bytes' addresses again, so that the
  // next click takes the new literal as the original of the same listing.
  if (!result.error && !result.rewrites.empty()) {
    update.lowerText = std::string(lowerText.substr(0, skipped)) +
                       assembler::WithRewrites(assemblyText, result.rewrites);
  }
  return update;
}

TFormInsert PasteHexCommand(std::string_view clipboardText) {
  TFormInsert insert;
  HexBytesError error;
  const std::optional<std::vector<std::uint8_t>> bytes =
      ReadHexBytes(WithoutByteOrderMark(clipboardText), error);
  if (!bytes) {
    insert.box = TFormBox{TFormBoxKind::Error, ChineseMessage(error)};
    return insert;
  }
  insert.text = FormatByteSet(*bytes);
  return insert;
}

std::string CopyBytesCommand(std::span<const std::uint8_t> bytes, ByteFormat format) {
  return FormatBytes(bytes, format);
}

namespace {

std::string_view TrimmedLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// The hashes of a text's lines, without their line ends and trailing blanks.
std::unordered_set<std::size_t> LineHashes(std::string_view text) {
  std::unordered_set<std::size_t> hashes;
  for (std::size_t start = 0; start < text.size();) {
    const assembler::SourceLine line = assembler::SourceLineAt(text, start);
    hashes.insert(std::hash<std::string_view>{}(TrimmedLine(line.text)));
    start = line.next;
  }
  return hashes;
}

bool SharesALine(std::string_view text, const std::unordered_set<std::size_t>& hashes) {
  for (std::size_t start = 0; start < text.size();) {
    const assembler::SourceLine line = assembler::SourceLineAt(text, start);
    if (hashes.contains(std::hash<std::string_view>{}(TrimmedLine(line.text)))) {
      return true;
    }
    start = line.next;
  }
  return false;
}

} // namespace

TFormUpdate TFormCommandState::ByteSetToAssembly(std::string_view upperText,
                                                 const ListingOptions& options) {
  TFormUpdate update = ByteSetToAssemblyCommand(upperText, options);
  // An invalid item or a disassembler that does not open leaves the lower
  // area empty: the listing of nothing the upper area holds.
  if (update.box) {
    FListedFrom.reset();
    FListedLines.clear();
  } else {
    FListedFrom = std::string(upperText);
    FListedLines = LineHashes(update.lowerText ? *update.lowerText : std::string_view());
  }
  return update;
}

TFormUpdate TFormCommandState::AssemblyToByteSet(std::string_view upperText,
                                                 std::string_view lowerText,
                                                 const ListingOptions& options) {
  // An empty listing (no bytes) shares no line with anything, and keeps
  // nothing to know.
  const bool known = FListedFrom && *FListedFrom == upperText &&
                     (FListedLines.empty() || SharesALine(lowerText, FListedLines));
  TFormUpdate update = AssemblyToByteSetCommand(upperText, lowerText, options, known);
  // An error changes neither area, and what was known holds. The lower text,
  // its targets rewritten where they moved, is the listing of the literal
  // written.
  if (update.upperText) {
    FListedFrom = *update.upperText;
    FListedLines = LineHashes(update.lowerText ? *update.lowerText : lowerText);
  }
  return update;
}

} // namespace bytesetasm
