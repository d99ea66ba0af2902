// Re-wrapping after a change keeps the old rows where it can: after random
// edits (and undos) the rows are always those of the same text wrapped
// afresh. Random texts of words, blanks, tabs, every kind of line break,
// wide characters, surrogate pairs and words wider than a row, edited at
// any unit (also inside a CR LF or a pair), at several widths.
#include "textarea/editor.h"

#include "fixed_font.h"
#include "row_starts.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::textarea {
namespace {

constexpr std::array<std::u16string_view, 14> kPieces = {
    u"ab",   u"c",  u"iii", u"defg", u" ",          u"  ", u"\t",
    u"\r\n", u"\r", u"\n",  u"中",   u"\U0001F600", u", ", u"xxxxxxxxxxxxxxx"};

TEST(WrapUpdate, EditsWrapLikeTheTextWrappedAfresh) {
  std::mt19937 random(20261215);
  const auto below = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  const auto pieces = [&](std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += kPieces[below(kPieces.size())];
    }
    return text;
  };
  const int widths[] = {25, 50, 85, 130};
  for (int round = 0; round < 400; ++round) {
    FixedFont font;
    Editor editor(font);
    const int width = widths[below(std::size(widths))];
    editor.SetLayout(width, 4);
    editor.SetText(pieces(below(60)));
    FixedFont freshFont;
    CharWidths freshWidths(freshFont);
    for (int edit = 0; edit < 100; ++edit) {
      const std::size_t start = below(editor.Length() + 1);
      const std::size_t end = std::min(editor.Length(), start + below(3) * below(8));
      const std::u16string inserted = pieces(below(4));
      if (below(8) == 0) {
        editor.Undo();
      } else {
        editor.Replace(start, end, inserted, below(2) == 0);
      }
      WrapIndex fresh;
      fresh.Rebuild(editor.Text(), freshWidths, width);
      ASSERT_EQ(RowStarts(editor.Rows()), RowStarts(fresh))
          << "round " << round << ", edit " << edit << ": " << start << ".." << end << " by "
          << inserted.size() << " units at width " << width;
    }
  }
}

} // namespace
} // namespace bytesetasm::textarea
