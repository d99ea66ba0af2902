#include "core/listing.h"

#include "core/byte_formats.h"

#include <cstdio>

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

void AppendAddressColumns(std::string& out, std::uint64_t address,
                          std::span<const std::uint8_t> bytes) {
  char text[20];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(address));
  out += text;
  out += " | ";
  constexpr std::size_t kBytesWidth = 20;
  const std::size_t start = out.size();
  out += FormatBytes(bytes, ByteFormat::Hex);
  if (out.size() - start < kBytesWidth) {
    out.append(kBytesWidth - (out.size() - start), ' ');
  }
  out += " | ";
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
