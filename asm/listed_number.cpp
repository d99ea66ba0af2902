/*
 * Writes and reads numbers in Capstone's spelling, and tests a spelling by reading it and writing
 * it back.
 */
#include "asm/internal/listed_number.h"

#include <cstdio>

namespace bytesetasm::assembler {

std::string ListedNumber(std::uint64_t value) {
  if (value < 10) {
    return std::string(1, static_cast<char>('0' + value));
  }
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

bool ReadListedNumber(std::string_view text, std::uint64_t& value) {
  unsigned base = 10;
  if (text.starts_with("0x")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Sixteen hexadecimal digits exactly fill 64 bits and sixteen decimal digits stay below them, so
  // the sum cannot overflow.
  if (text.empty() || text.size() > 16) {
    return false;
  }
  value = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    value = value * base + digit;
  }
  return true;
}

bool IsListedSpelling(std::string_view text) {
  if (text.starts_with('-')) {
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  // Only the canonical spelling survives the round trip: 0x0a comes back as 0xa and 12 as 0xc, so
  // both are refused.
  return ReadListedNumber(text, value) && ListedNumber(value) == text;
}

} // namespace bytesetasm::assembler
