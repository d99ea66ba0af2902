#include "app/form_commands.h"

#include "asm/assembler.h"
#include "core/byte_set_reader.h"
#include "core/utf8.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#include <algorithm>
#include <vector>

namespace bytesetasm {

TFormUpdate ByteSetToAssemblyCommand(std::string_view upperText, const ListingOptions& options) {
  TFormUpdate update;
  ListingOptions windowOptions = options;
  windowOptions.lineEnd = "\r\n";
  std::string listing;
  try {
    if (ConvertByteSetToAssembly(WithoutByteOrderMark(upperText), listing, windowOptions) !=
        CS_ERR_OK) {
      update.lowerText.emplace();
      update.box = TFormBox{TFormBoxKind::Message, "转换出错!"};
      return update;
    }
  } catch (const EConvertError& error) {
    // The lower area is emptied before the text is read, so it stays empty.
    update.lowerText.emplace();
    update.box = TFormBox{TFormBoxKind::Error, ErrorBoxText(error.Message())};
    return update;
  }
  update.lowerText = std::move(listing);
  return update;
}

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

} // namespace

TFormUpdate AssemblyToByteSetCommand(std::string_view upperText, std::string_view lowerText,
                                     const ListingOptions& options) {
  TFormUpdate update;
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
  }
  const std::string_view source = WithoutByteOrderMark(lowerText);
  assembler::AssemblyResult result = assembler::Assemble(source, assembly);
  // Bytes the listing was not made from are no original: the text is
  // assembled without them, and the box says why.
  std::string notice;
  if (result.error && result.error->line == 0) {
    notice = assembler::ChineseMessage(*result.error) + "，已不按原字节集汇编";
    assembly.original.reset();
    result = assembler::Assemble(source, assembly);
  }
  if (result.error) {
    update.box = TFormBox{TFormBoxKind::Error, assembler::ChineseMessage(*result.error)};
    return update;
  }
  update.upperText = FormatByteSet(result.bytes) + "\r\n";
  // The listing's numbers name the new bytes' addresses again, so that the
  // next click takes the new literal as the original of the same listing.
  if (!result.rewrites.empty()) {
    update.lowerText = std::string(lowerText.substr(0, lowerText.size() - source.size())) +
                       assembler::WithRewrites(source, result.rewrites);
  }
  if (!notice.empty() || !result.warnings.empty()) {
    std::string text = notice;
    if (!result.warnings.empty()) {
      if (!text.empty()) {
        text += '\n';
      }
      text += WarningBoxText(result.warnings);
    }
    update.box = TFormBox{TFormBoxKind::Warning, text};
  }
  return update;
}

} // namespace bytesetasm
