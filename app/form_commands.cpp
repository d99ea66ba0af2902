#include "app/form_commands.h"

#include "asm/assembler.h"
#include "core/utf8.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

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

TFormUpdate AssemblyToByteSetCommand(std::string_view /*upperText*/, std::string_view lowerText,
                                     const ListingOptions& options) {
  TFormUpdate update;
  const assembler::AssemblyResult result =
      assembler::Assemble(WithoutByteOrderMark(lowerText), options.address);
  if (result.error) {
    update.box = TFormBox{TFormBoxKind::Error, assembler::ChineseMessage(*result.error)};
    return update;
  }
  update.upperText = assembler::FormatByteSet(result.bytes) + "\r\n";
  return update;
}

} // namespace bytesetasm
