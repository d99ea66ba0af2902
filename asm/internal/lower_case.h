// Words are matched without regard to letter case: the parser looks names up
// in lower case, copied into a buffer of its own.
#pragma once

#include <algorithm>
#include <string_view>

namespace bytesetasm::assembler {

// Copies `word` in lower case into `buffer` (truncated to its size).
inline std::string_view ToLower(std::string_view word, char (&buffer)[32]) {
  const std::size_t n = std::min(word.size(), sizeof buffer);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = word[i];
    buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return {buffer, n};
}

} // namespace bytesetasm::assembler
