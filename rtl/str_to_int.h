// Byte-set items: the integers a literal's items are written as.
//
// An item is read as a 32-bit signed integer. Accepted: blanks (U+0020 only) in front, at most one
// sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing after
// the digits. Decimal values must fit -2147483648..2147483647; a hexadecimal value may have at most
// 8 significant digits and is a 32-bit pattern, which "-" negates.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm {

std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Like TryStrToInt; raises EConvertError with
// "'<text>' is not a valid integer value" when the text is not an integer;
// a long text is quoted shortened (see MessageQuote).
std::int32_t StrToInt(std::string_view text);

std::string InvalidIntegerMessage(std::string_view text);

namespace detail {

// The run of decimal digits at the start of 8 readable bytes, read in one go
// without branching on its length (1, 2 or 3 digits mix at random in a
// paste). Returns the run's length; 0 or 8 when there is no run or it may go
// on, and then `value` is not set.
inline unsigned DigitRunOf8(const char* p, std::uint32_t& value) {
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

inline bool EndsPlainItem(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

} // namespace detail

// The common item of a paste read in place, as TryStrToInt reads it: 1 to 7
// decimal digits at `p`, ended by a comma, a line break or the end of the
// `available` bytes. Returns the bytes it takes, the separator with them;
// 0 for an item of any other shape, which the splitter and TryStrToInt read.
inline std::size_t ReadPlainDecimalItem(const char* p, std::size_t available,
                                        std::uint32_t& value) {
  if (available >= 8) {
    const unsigned length = detail::DigitRunOf8(p, value);
    return length != 0 && length != 8 && detail::EndsPlainItem(p[length]) ? length + 1 : 0;
  }
  std::size_t length = 0;
  std::uint32_t digits = 0;
  while (length < available && p[length] >= '0' && p[length] <= '9') {
    digits = digits * 10 + static_cast<std::uint32_t>(p[length] - '0');
    ++length;
  }
  if (length == 0 || (length < available && !detail::EndsPlainItem(p[length]))) {
    return 0;
  }
  value = digits;
  return length < available ? length + 1 : length;
}

} // namespace bytesetasm
