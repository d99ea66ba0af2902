// Words: the stops of Ctrl+Left and Ctrl+Right, and a double click's word,
// which takes the blanks after it along as the EDIT control's does.
#include "textarea/words.h"

#include <gtest/gtest.h>

namespace bytesetasm::textarea {
namespace {

// { 0 blank1 8 2 5 3 ,4 blank5 2 6 3 7 2 8 ,9 blank10 blank11 1 12 blank13 }14
// CR15 LF16 blank17 blank18 p19 u20 s21 h22 tab23 e24 b25 p26 CR27 LF28
// CR29 LF30 x31 end32
constexpr std::u16string_view kText = u"{ 85, 232,  1 }\r\n  push\tebp\r\n\r\nx";

TEST(Words, DoubleClickSelectsTheWordWithItsBlanks) {
  const struct {
    std::size_t position;
    Range word;
  } rows[] = {
      {6, {6, 12}},                   // "232,  " with both blanks
      {9, {6, 12}},                   // on the comma
      {10, {6, 12}},                  // on its blanks: the same word
      {11, {6, 12}},  {12, {12, 14}}, // "1 "
      {14, {14, 15}},                 // "}" at the line's end: no blank, not the break
      {15, {14, 15}},                 // on the line break: the word before it
      {17, {17, 19}},                 // blanks that start a line: alone
      {19, {19, 24}},                 // "push" and its tab
      {26, {24, 27}},                 // "ebp"
      {29, {29, 29}},                 // an empty line: nothing
      {32, {31, 32}},                 // the text's end: the word before it
      {0, {0, 2}},                    // "{ "
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    const Range word = WordAt(kText, row.position);
    EXPECT_EQ(word.start, row.word.start);
    EXPECT_EQ(word.end, row.word.end);
  }
  EXPECT_EQ(WordAt(u"", 0), (Range{0, 0}));
}

TEST(Words, CtrlArrowStops) {
  const struct {
    std::size_t from, right, left;
  } rows[] = {
      {0, 2, 0},    {2, 6, 0},    {7, 12, 6},   {12, 14, 6},  {14, 15, 12},
      {15, 17, 14}, // a line break is a stop: CR LF in one step
      {17, 19, 15}, {19, 24, 17}, {27, 29, 24}, {29, 31, 27}, {32, 32, 31},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.from);
    EXPECT_EQ(NextWordStart(kText, row.from), row.right);
    EXPECT_EQ(PreviousWordStart(kText, row.from), row.left);
  }
}

} // namespace
} // namespace bytesetasm::textarea
