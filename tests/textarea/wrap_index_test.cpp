// Wrapping a text into rows at a width, over a font of fixed widths (10
// pixels a character, `i` 4, 中 20, a surrogate pair 24, tab stops every 80).
#include "textarea/wrap_index.h"

#include "fixed_font.h"
#include "row_starts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bytesetasm::textarea {
namespace {

TEST(WrapIndex, RowsStartWhereTheEditControlBreaks) {
  const struct {
    const char* name;
    std::u16string text;
    int width;
    std::vector<std::size_t> starts;
  } rows[] = {
      {"empty", u"", 50, {0}},
      {"fits", u"abcde", 50, {0}},
      {"after_the_last_blank_that_fits", u"ab cd ef", 50, {0, 6}},
      {"blanks_hang_over_the_edge", u"abcd     ef", 50, {0, 9}},
      {"a_word_wider_than_a_row_is_cut", u"abcdefghijkl", 50, {0, 5, 10}},
      {"a_long_word_after_a_short_one", u"ab abcdefghij", 50, {0, 3, 8}},
      {"line_breaks", u"ab\r\ncd\rx\ny\r\n", 50, {0, 4, 7, 9, 12}},
      {"a_break_after_a_full_row", u"abcde\r\nf", 50, {0, 7}},
      {"widths_differ", u"iiiiiiiiiiii a", 50, {0, 13}},
      {"wide_characters", u"中中中", 50, {0, 2}},
      {"a_pair_is_not_split", u"abc\U0001F600d", 50, {0, 3}},
      {"a_tab_to_its_stop", u"a\tb c", 85, {0, 2}},
      {"no_width_no_wrapping", u"ab cd ef gh", 0, {0}},
      {"at_least_one_character_a_row", u"中中", 5, {0, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FixedFont font;
    CharWidths widths(font);
    WrapIndex index;
    index.Rebuild(row.text, widths, row.width);
    EXPECT_EQ(RowStarts(index), row.starts);
  }
}

// A row's end is in front of its line break; a wrapped row ends where the
// next starts; the caret's row is the last starting at or before it.
TEST(WrapIndex, RowEndsAndTheRowOfAPosition) {
  FixedFont font;
  CharWidths widths(font);
  WrapIndex index;
  const std::u16string text = u"ab cd ef\r\n\r\nxy";
  index.Rebuild(text, widths, 50);
  ASSERT_EQ(RowStarts(index), (std::vector<std::size_t>{0, 6, 10, 12}));
  EXPECT_EQ(index.RowEnd(text, 0), 6u);
  EXPECT_TRUE(index.IsWrapped(text, 0));
  EXPECT_EQ(index.RowEnd(text, 1), 8u);
  EXPECT_FALSE(index.IsWrapped(text, 1));
  EXPECT_EQ(index.RowEnd(text, 2), 10u);
  EXPECT_EQ(index.RowEnd(text, 3), 14u);
  EXPECT_FALSE(index.IsWrapped(text, 3));
  EXPECT_EQ(index.RowOf(0), 0u);
  EXPECT_EQ(index.RowOf(5), 0u);
  EXPECT_EQ(index.RowOf(6), 1u);
  EXPECT_EQ(index.RowOf(9), 1u);
  EXPECT_EQ(index.RowOf(14), 3u);
}

} // namespace
} // namespace bytesetasm::textarea
