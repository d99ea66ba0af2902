#include "core/byte_set_reader.h"

#include "core/value_text.h"
#include "rtl/item_splitter.h"
#include "rtl/str_to_int.h"

#include <bit>
#include <cstring>

namespace bytesetasm {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The run of decimal digits at the start of 8 readable bytes, read in one go
// without branching on its length (1, 2 or 3 digits mix at random in a
// paste). Returns the run's length; 0 or 8 when there is no run or it may go
// on, and then `value` is not set.
unsigned DigitRun(const char* p, std::uint32_t& value) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  // A byte is a digit when its high nibble is 3 and its low nibble is below 10.
  const std::uint64_t nonDigit =
      ((word & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
      (((word & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u);
  if (nonDigit == 0) {
    return 8;
  }
  const unsigned length = static_cast<unsigned>(std::countr_zero(nonDigit)) / 8;
  if (length == 0) {
    return 0;
  }
  // Right-align the digits as an 8-digit number with leading zeros, then add
  // neighbouring digits pairwise: tens, hundreds, ten-thousands.
  std::uint64_t digits = (word & 0x0F0F0F0F0F0F0F0Fu) << (8 * (8 - length));
  digits = digits * 10 + (digits >> 8);
  digits = (((digits & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((digits >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
           32;
  value = static_cast<std::uint32_t>(digits);
  return length;
}

bool EndsItem(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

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
// (fewer than 8 bytes before the end) ended by a comma, a line break or the
// end, is read in place. Every other
// item goes through the splitter and StrToInt, starting at the same item
// boundary, which gives the same items since splitting starts afresh at each
// one.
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
    if (pos + 8 <= size) {
      std::uint32_t value = 0;
      const unsigned length = DigitRun(text + pos, value);
      if (length != 0 && length != 8 && EndsItem(text[pos + length])) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        pos += length + 1; // and the separator
        continue;
      }
    } else if (IsDigit(c)) {
      std::size_t end = pos;
      unsigned value = 0;
      while (end < size && IsDigit(text[end])) {
        value = value * 10 + static_cast<unsigned>(text[end] - '0');
        ++end;
      }
      if (end == size || EndsItem(text[end])) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        pos = end;
        continue;
      }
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
