// Advance widths: looked up once measured, tab stops, surrogate pairs.
#include "textarea/char_widths.h"

#include "fixed_font.h"

#include <gtest/gtest.h>

namespace bytesetasm::textarea {
namespace {

TEST(CharWidths, AdvancesByCharacter) {
  FixedFont font;
  CharWidths widths(font);
  const std::u16string text = u"ai中\t\U0001F600x";
  // a0 i1 中2 tab3 pair4,5 x6
  EXPECT_EQ(widths.Advance(text, 0, 0), 10);
  EXPECT_EQ(widths.Advance(text, 1, 10), 4);
  EXPECT_EQ(widths.Advance(text, 2, 14), 20);
  // A tab reaches the next stop, 8 average widths apart.
  EXPECT_EQ(widths.Advance(text, 3, 34), 46);
  EXPECT_EQ(widths.Advance(text, 3, 80), 80);
  EXPECT_EQ(widths.Advance(text, 3, 79), 1);
  // A pair is measured whole on its high unit; its low unit takes nothing.
  EXPECT_EQ(widths.Advance(text, 4, 80), 24);
  EXPECT_EQ(widths.Advance(text, 5, 104), 0);
  // Lone surrogates are drawn as one unit each.
  const std::u16string lone = {char16_t(0xDC00), char16_t(0xD800), u'a'};
  EXPECT_EQ(widths.Advance(lone, 0, 0), 10);
  EXPECT_EQ(widths.Advance(lone, 1, 0), 10);
}

// Each character is measured once however often it is met.
TEST(CharWidths, MeasuresEachCharacterOnce) {
  FixedFont font;
  CharWidths widths(font);
  const std::u16string text = u"abab\U0001F600\U0001F600";
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      widths.Advance(text, i, 0);
    }
  }
  EXPECT_EQ(font.measured, (std::vector<std::u16string>{u"a", u"b", u"\U0001F600"}));
}

} // namespace
} // namespace bytesetasm::textarea
