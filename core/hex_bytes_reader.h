// Reads bytes written in hexadecimal, as debuggers and C sources hold them:
// "55 8B EC", "558BEC", "\x55\x8B\xEC", "0x55, 0x8B, 0xEC", and the C
// string "\x55\x8B\xEC" in its quotes. Blanks, tabs, commas, double quotes
// and line breaks separate items anywhere; a run of hex digits is its bytes
// in order, two digits a byte; "0x" or "\x" takes one or two digits, one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm {

enum class HexBytesProblem {
  NotHex,       // an item with a character that is no hex digit
  OddDigits,    // a run of hex digits of odd length
  MoreThanByte, // "0x" or "\x" with more than two digits
};

struct HexBytesError {
  HexBytesProblem problem = HexBytesProblem::NotHex;
  std::size_t line = 0;   // 1-based
  std::size_t offset = 0; // of the item in the text, in bytes
  std::size_t length = 0; // of the item
  std::string item;       // as written
};

// The bytes of `text`, or the first item that is not hex bytes in `error`.
std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::string_view text, HexBytesError& error);

// "line 2: 'GG' is not hex bytes (write them as 55 8B EC, 558BEC, \x55 or 0x55)"
std::string EnglishMessage(const HexBytesError& error);
// The same for the window, in Chinese.
std::string ChineseMessage(const HexBytesError& error);

} // namespace bytesetasm
