#include "asm/internal/intel_number.h"

#include "rtl/hex_digit.h"

namespace bytesetasm::assembler {

bool ReadIntelNumber(std::string_view text, std::uint64_t& value, bool& overflow) {
  overflow = false;
  value = 0;
  int base = 10;
  if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) { // 1Fh, 0b1h
    base = 16;
    text.remove_suffix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '$') { // $1F
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2; // 0b101
    text.remove_prefix(2);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'O')) {
    base = 8; // NASM's 0o777: octal said plainly, where GNU as reads 0777 so
    text.remove_prefix(2);
  }
  bool digits = false;
  for (const char c : text) {
    if (c == '_' && digits) {
      continue; // 1_000: a separator between digits
    }
    const int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) {
      return false;
    }
    if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) {
      overflow = true;
      return false;
    }
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    digits = true;
  }
  return digits;
}

} // namespace bytesetasm::assembler
