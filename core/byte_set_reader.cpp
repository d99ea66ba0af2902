#include "core/byte_set_reader.h"

#include "core/value_text.h"
#include "rtl/item_splitter.h"
#include "rtl/str_to_int.h"

namespace bytesetasm {

std::vector<std::uint8_t> ReadByteSetValues(std::string_view valueText) {
  std::vector<std::uint8_t> bytes;
  // Most values are written as ", " plus up to three digits.
  bytes.reserve(valueText.size() / 4 + 1);
  ItemSplitter splitter = ByteSetItemSplitter(valueText);
  std::string_view item;
  while (splitter.Next(item)) {
    bytes.push_back(static_cast<std::uint8_t>(StrToInt(item) & 0xFF));
  }
  return bytes;
}

std::vector<std::uint8_t> ReadByteSet(std::string_view literal) {
  return ReadByteSetValues(ValueText(literal));
}

} // namespace bytesetasm
