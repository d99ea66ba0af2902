#include "core/byte_set_reader.h"

#include "core/value_text.h"
#include "rtl/item_splitter.h"
#include "rtl/str_to_int.h"

namespace bytesetasm {

namespace {

// An item ends at a comma, a line break, a not sign (whose UTF-8 form ends in
// 0xAC) or the end, so counting those bytes bounds the number of items.
std::size_t MostItems(std::string_view text) {
  std::size_t count = 1;
  for (const char c : text) {
    count += c == ',' || c == '\n' || c == '\r' || c == '\xAC';
  }
  return count;
}

} // namespace

// Pastes are large, so the common shape, an item of up to 7 decimal digits
// ended by a comma, a line break or the end, is read in place
// (ReadPlainDecimalItem). Every other item goes through the splitter and StrToInt, starting at the
// same item boundary, which gives the same items since splitting starts afresh at each one.
std::vector<std::uint8_t> ReadByteSetValues(std::string_view valueText) {
  // Reserved, not filled: a large paste touches only the pages it writes.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(MostItems(valueText));
  const char* const text = valueText.data();
  const std::size_t size = valueText.size();
  std::size_t pos = 0;
  while (pos < size) {
    const char c = text[pos];
    if (c == ' ' || c == '\r' || c == '\n' || c == ',') {
      ++pos; // white space in front of an item, or an empty item
      continue;
    }
    std::uint32_t value = 0;
    if (const std::size_t taken = ReadPlainDecimalItem(text + pos, size - pos, value)) {
      bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
      pos += taken;
      continue;
    }
    ItemSplitter splitter = ByteSetItemSplitter(valueText.substr(pos));
    std::string_view item;
    if (!splitter.Next(item)) {
      break;
    }
    bytes.push_back(static_cast<std::uint8_t>(StrToInt(item) & 0xFF));
    pos += splitter.Position();
  }
  return bytes;
}

std::vector<std::uint8_t> ReadByteSet(std::string_view literal) {
  return ReadByteSetValues(ValueText(literal));
}

std::optional<ByteSetItemPlace> FindInvalidByteSetItem(std::string_view literal) {
  const std::string_view valueText = ValueText(literal);
  ItemSplitter splitter = ByteSetItemSplitter(valueText);
  std::string_view item;
  while (splitter.Next(item)) {
    if (!TryStrToInt(item)) {
      // Items are views into the value text, itself a view into the literal.
      return ByteSetItemPlace{static_cast<std::size_t>(item.data() - literal.data()), item.size()};
    }
  }
  return std::nullopt;
}

} // namespace bytesetasm
