// The longest common subsequence of two sequences of lines (Myers' O(ND)
// algorithm): which lines of an edited text are lines of the text it was
// edited from.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// A line as compared: equal when the texts are; the hash only makes unequal
// lines cheap to tell apart.
struct DiffLine {
  std::uint64_t hash = 0;
  std::string_view text;
};

struct LinePair {
  std::uint32_t edited = 0;
  std::uint32_t original = 0;
};

// The pairs of equal lines of a longest common subsequence, in order. Past a
// bound on the number of differing lines (kept to bound the memory) the
// lines between the common start and the common end count as all changed.
std::vector<LinePair> CommonLines(std::span<const DiffLine> edited,
                                  std::span<const DiffLine> original);

} // namespace bytesetasm::assembler
