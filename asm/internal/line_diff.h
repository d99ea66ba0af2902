// Which lines of an edited text are lines of the text it was edited from.
//
// A few thousand lines are matched exactly (the longest common subsequence,
// Myers' linear-space search). In longer texts, lines found once in each text
// anchor the match (their longest increasing run, as in patience diff), and
// the lines between two anchors are matched the same way. The memory stays
// linear in the number of lines whatever the number of edits. A line found
// once in each text that the match leaves out moved: it is matched as moved.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct LinePair {
  std::uint32_t edited = 0;
  std::uint32_t original = 0;

  friend bool operator==(const LinePair&, const LinePair&) = default;
};

struct LineMatch {
  std::vector<LinePair> inOrder; // ascending on both sides
  std::vector<LinePair> moved;   // lines found once in each text, out of order
};

LineMatch MatchLines(std::span<const std::string_view> edited,
                     std::span<const std::string_view> original);

} // namespace bytesetasm::assembler
