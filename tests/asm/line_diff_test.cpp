// Which lines of an edited text are lines of the original: each row gives
// both texts, one letter a line, and the pairs expected in order and moved.
#include "asm/internal/line_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {
namespace {

// The views point into text, so the string passed in must outlive the result. The callers pass
// members of a row that stays alive through the comparison; a temporary would leave the views
// dangling.
std::vector<std::string_view> Letters(const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines.push_back(std::string_view(text).substr(i, 1));
  }
  return lines;
}

// "0-0 1-2": edited line - original line.
std::vector<LinePair> Pairs(const std::string& text) {
  std::vector<LinePair> pairs;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t dash = text.find('-', at);
    std::size_t end = text.find(' ', dash);
    // The last pair has no blank behind it, so its end is the end of the text. In "0-0 1-2" the
    // first pass takes 0 to 3 and moves on to 4; the second finds no blank, ends at 7 and leaves
    // at = 8, which stops the loop. Empty text yields no pairs.
    end = end == std::string::npos ? text.size() : end;
    pairs.push_back(
        {static_cast<std::uint32_t>(std::stoul(text.substr(at, dash - at))),
         static_cast<std::uint32_t>(std::stoul(text.substr(dash + 1, end - dash - 1)))});
    at = end + 1;
  }
  return pairs;
}

struct DiffRow {
  const char* what;
  std::string edited;
  std::string original;
  std::string inOrder;
  std::string moved;
};

TEST(LineDiff, MatchesLinesInOrderAndMoved) {
  const std::vector<DiffRow> rows = {
      {"same", "abc", "abc", "0-0 1-1 2-2", ""},
      {"one inserted", "axbc", "abc", "0-0 2-1 3-2", ""},
      {"one deleted", "ac", "abc", "0-0 1-2", ""},
      {"one rewritten in place", "axc", "abc", "0-0 2-2", ""},
      {"empty edited", "", "abc", "", ""},
      {"empty original", "abc", "", "", ""},
      {"two unique lines swapped: one moved", "acbd", "abcd", "0-0 2-1 3-3", "1-2"},
      {"a copy inserted next to its line: the line keeps its place", "abbc", "abc", "0-0 1-1 3-2",
       ""},
      {"rewritten among equal lines: the match stays face to face", "xnnnz", "xlnmz", "0-0 2-2 4-4",
       ""},
      {"equal lines only: longest match", "aabaa", "abab", "0-0 2-1 3-2", ""},
      {"no line in common", "xyz", "abc", "", ""},
      {"a line moved past repeated lines", "nbnnan", "nannbn", "0-0 2-2 3-3 5-5", "1-4 4-1"},
  };
  for (const DiffRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<std::string_view> edited = Letters(row.edited);
    const std::vector<std::string_view> original = Letters(row.original);
    const LineMatch match = MatchLines(edited, original);
    EXPECT_EQ(match.inOrder, Pairs(row.inOrder));
    EXPECT_EQ(match.moved, Pairs(row.moved));
  }
}

// Far more differing lines than any bound on a search: every line that is
// still there is found, with memory linear in the lines.
TEST(LineDiff, ExactAtAnySize) {
  std::vector<std::string> originalLines;
  std::vector<std::string> editedLines;
  for (int i = 0; i < 200000; ++i) {
    originalLines.push_back("line " + std::to_string(i));
    if (i % 7 == 3) {
      editedLines.push_back("new " + std::to_string(i)); // 28,571 rewritten
    } else {
      editedLines.push_back(originalLines.back());
    }
    if (i % 11 == 5) {
      // No original line reads "nop" or "new ...", so these must stay without a partner.
      editedLines.push_back("nop"); // and 18,182 inserted
    }
  }
  // The views are taken once both vectors are complete, since a growing vector moves its strings
  // and would invalidate them.
  const std::vector<std::string_view> edited(editedLines.begin(), editedLines.end());
  const std::vector<std::string_view> original(originalLines.begin(), originalLines.end());
  const LineMatch match = MatchLines(edited, original);
  EXPECT_EQ(match.inOrder.size(), 200000u - 28571u);
  EXPECT_TRUE(match.moved.empty());
  // The count alone would not show that the right lines were paired, so the texts are compared
  // too. ASSERT stops at the first wrong pair instead of reporting thousands.
  for (const LinePair& pair : match.inOrder) {
    ASSERT_EQ(edited[pair.edited], original[pair.original]);
  }
}

// Far more lines than an exact search takes at once, and no line unique in
// both (a periodic run of a few texts; one line against all of them, as
// when a byte-set literal is pasted as the text): matched piece by piece,
// nearly every line still there is found, in linear time.
TEST(LineDiff, LargeRangesWithoutUniqueLines) {
  const std::string_view texts[] = {"nop", "inc  eax", "dec  ecx", "ret"};
  std::vector<std::string_view> original;
  std::vector<std::string_view> edited;
  for (int i = 0; i < 100000; ++i) {
    original.push_back(texts[i % 4]);
    edited.push_back(texts[i % 4]);
    if (i % 10000 == 5000) {
      edited.push_back("int3"); // 10 inserted
    }
  }
  const LineMatch match = MatchLines(edited, original);
  EXPECT_GE(match.inOrder.size(), 99000u);
  for (const LinePair& pair : match.inOrder) {
    ASSERT_EQ(edited[pair.edited], original[pair.original]);
  }
  const std::vector<std::string_view> one = {"ret"};
  EXPECT_EQ(MatchLines(one, original).inOrder.size(), 1u);
  const std::vector<std::string_view> literal = {"{ 144, 64, 73, 195 }"};
  EXPECT_TRUE(MatchLines(literal, original).inOrder.empty());
}

} // namespace
} // namespace bytesetasm::assembler
