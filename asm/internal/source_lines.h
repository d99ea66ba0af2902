// The lines of a text and the code of a line.
//
// CR, LF and CR LF each end a line, and a line end at the very end starts no
// further line. A line's code is what stands before its comment (';'),
// without the blanks after it: comments, trailing blanks and line ends never
// change what a line says, so lines are compared with the original's listing,
// checked against Capstone's text and remembered with their bytes by their
// code.
#pragma once

#include "asm/assembler.h"

#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// The blanks between tokens.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view CodeOf(std::string_view line) {
  line = line.substr(0, line.find(';'));
  while (!line.empty() && IsBlank(line.back())) {
    line.remove_suffix(1);
  }
  return line;
}

// The text cut where SourceLineAt (assembler.h) cuts it, the one rule the
// window also finds an error's line by.
inline std::vector<std::string_view> SourceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 16);
  for (std::size_t start = 0; start < text.size();) {
    const SourceLine line = SourceLineAt(text, start);
    lines.push_back(line.text);
    start = line.next;
  }
  return lines;
}

} // namespace bytesetasm::assembler
