// The longest common subsequence of two sequences of lines (Myers' O(ND)
// algorithm): which lines of an edited text are lines of the text it was
// edited from.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct LinePair {
  std::uint32_t edited = 0;
  std::uint32_t original = 0;
};

// The pairs of equal lines of a longest common subsequence, in order. Past a
// bound on the number of differing lines (kept to bound the memory) the
// lines between the common start and the common end count as all changed.
std::vector<LinePair> CommonLines(std::span<const std::string_view> edited,
                                  std::span<const std::string_view> original);

} // namespace bytesetasm::assembler
