// Reads a 32-bit signed integer from text.
//
// Accepted: blanks (U+0020 only) in front, at most one sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing
// after the digits. Decimal values must fit -2147483648..2147483647; a
// hexadecimal value may have at most 8 significant digits and is a 32-bit
// pattern, which "-" negates.
#pragma once

#include <cstdint>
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

} // namespace bytesetasm
