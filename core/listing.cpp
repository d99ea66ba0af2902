/*
 * Keeps writing and recognising a line on the same separator, so that a line built here, once its
 * trailing blanks are cut, matches again.
 */
#include "core/listing.h"

namespace bytesetasm {

namespace {

constexpr std::string_view kSeparator = "  ";

} // namespace

cs_err OpenListingDecoder(TCapstone& decoder, std::span<const std::uint8_t> bytes,
                          const ListingOptions& options) {
  // Open reads these settings, so they are set first.
  decoder.SetMode(options.mode);
  decoder.SetArch(options.arch);
  decoder.SetSyntax(cssIntel);
  return decoder.Open(bytes.data(), bytes.size());
}

void AppendListingLine(std::string& out, std::string_view mnemonic, std::string_view operands) {
  out += mnemonic;
  out += kSeparator;
  out += operands;
}

bool IsListingLine(std::string_view code, std::string_view mnemonic, std::string_view operands) {
  if (operands.empty()) {
    return code == mnemonic;
  }
  // With the lengths equal, the three parts can neither overlap nor leave a gap: "mov  eax, ebx"
  // is 3 + 2 + 8.
  return code.size() == mnemonic.size() + kSeparator.size() + operands.size() &&
         code.starts_with(mnemonic) &&
         code.substr(mnemonic.size(), kSeparator.size()) == kSeparator && code.ends_with(operands);
}

} // namespace bytesetasm
