// The lines of a text: CR, LF and CR LF each end a line, and a line end at
// the very end starts no further line.
#pragma once

#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

inline std::vector<std::string_view> SourceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 16);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
      ++end;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

} // namespace bytesetasm::assembler
