/*
 * Reads a text as a 32-bit integer in one pass from left to right: blanks, sign, hexadecimal
 * prefix, then digits up to the very end. TryStrToInt answers a malformed or too large text with
 * an empty optional; StrToInt turns that into an exception worded by InvalidIntegerMessage.
 */
#include "rtl/str_to_int.h"

#include "rtl/exception.h"
#include "rtl/hex_digit.h"
#include "rtl/message_quote.h"

namespace bytesetasm {

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) {
    return std::nullopt; // no digits
  }

  std::uint64_t value = 0;
  if (hex) {
    int significant = 0;
    for (; i < n; ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) {
        return std::nullopt;
      }
      // Leading zeros are free: $00000000FF has two significant digits and passes, $100000000 has
      // nine and fails.
      if (significant > 0 || digit != 0) {
        if (++significant > 8) {
          return std::nullopt;
        }
      }
      value = (value << 4) | static_cast<unsigned>(digit);
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    // Unsigned subtraction wraps without overflow: $FFFFFFFF reads as -1, -$FFFFFFFF as 1.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }

  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so `value` cannot overflow 64 bits however long the text is.
    if (value > limit) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(negative ? 0u - static_cast<std::uint32_t>(value)
                                            : static_cast<std::uint32_t>(value));
}

std::int32_t StrToInt(std::string_view text) {
  if (const auto value = TryStrToInt(text)) {
    return *value;
  }
  throw EConvertError(InvalidIntegerMessage(text));
}

std::string InvalidIntegerMessage(std::string_view text) {
  std::string message = "'";
  message += MessageQuote(text);
  message += "' is not a valid integer value";
  return message;
}

} // namespace bytesetasm
