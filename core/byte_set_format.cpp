/*
 * Builds the literal in one pass, with separators before all values but the first.
 */
#include "core/byte_set_format.h"

namespace bytesetasm {

std::string FormatByteSet(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return "{ }";
  }
  std::string text = "{ ";
  // Three digits and ", " at most per value, plus both braces.
  text.reserve(bytes.size() * 5 + 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) {
      text += ", ";
    }
    text += std::to_string(bytes[i]);
  }
  text += " }";
  return text;
}

} // namespace bytesetasm
