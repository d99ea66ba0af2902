// The text and the EDIT control's one step of undo.
#include "textarea/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace bytesetasm::textarea {
namespace {

TEST(TextBuffer, LineBreaksBecomeCrLf) {
  const struct {
    std::u16string_view text, expected;
  } rows[] = {
      {u"", u""},
      {u"a\nb", u"a\r\nb"},
      {u"a\rb", u"a\r\nb"},
      {u"a\r\nb", u"a\r\nb"},
      {u"\n\r", u"\r\n\r\n"},
      {u"\r\r\n\n", u"\r\n\r\n\r\n"},
      {u"x\r", u"x\r\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WithCrLf(row.text), row.expected);
  }
}

// Typing on joins the step, and so do Backspace and Delete next to it; undo
// swaps the step with what it replaced, so a second undo redoes.
TEST(TextBuffer, OneStepOfUndo) {
  TextBuffer buffer;
  buffer.Replace(0, 0, u"ab\r\n", false);
  EXPECT_FALSE(buffer.CanUndo());
  buffer.Replace(2, 2, u"x", true);
  buffer.Replace(3, 3, u"y", true);
  buffer.Replace(4, 4, u"z", true);
  EXPECT_EQ(buffer.Text(), u"abxyz\r\n");
  const TextChange undone = buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"ab\r\n");
  EXPECT_EQ(undone.start, 2u);
  EXPECT_EQ(undone.removed, 3u);
  EXPECT_EQ(undone.inserted, 0u);
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"abxyz\r\n");

  // Backspaces, then Deletes, from the middle: one step.
  buffer.Replace(0, 0, u"", false);
  buffer.Replace(3, 4, u"", true); // "abxz"
  buffer.Replace(2, 3, u"", true); // "abz"
  buffer.Replace(2, 3, u"", true); // "ab"
  EXPECT_EQ(buffer.Text(), u"ab\r\n");
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"abxyz\r\n");

  // Typing somewhere else starts a new step.
  buffer.Replace(0, 0, u"1", true);
  buffer.Replace(6, 6, u"2", true);
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"1abxyz\r\n");

  // A change that cannot be undone forgets the step.
  buffer.Replace(0, 1, u"", false);
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_EQ(buffer.Undo().inserted, 0u);
  EXPECT_EQ(buffer.Text(), u"abxyz\r\n");
}

// A replacement of a selection is its own step, even right after typing.
TEST(TextBuffer, ReplacingASelectionStartsAStep) {
  TextBuffer buffer;
  buffer.Replace(0, 0, u"one two", true);
  buffer.Replace(4, 7, u"2", true);
  EXPECT_EQ(buffer.Text(), u"one 2");
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"one two");
  buffer.EmptyUndo();
  EXPECT_FALSE(buffer.CanUndo());
}

} // namespace
} // namespace bytesetasm::textarea
