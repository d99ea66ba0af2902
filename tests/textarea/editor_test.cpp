// The text area's moves and edits without a window, over a font of fixed
// widths (10 pixels a character, 中 20, a surrogate pair 24).
#include "textarea/editor.h"

#include "fixed_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bytesetasm::textarea {
namespace {

struct MoveRow {
  const char* name;
  std::function<void(Editor&)> action;
  std::size_t anchor, caret;
  const char16_t* text; // after the action; nullptr: unchanged
  std::size_t anchorAfter, caretAfter;
};

// a0 b1 CR2 LF3 c4 d5 blank6 中7 😀8,9 CR10 LF11 x12 y13 z14, end 15
constexpr std::u16string_view kText = u"ab\r\ncd 中\U0001F600\r\nxyz";

const MoveRow kMoves[] = {
    {"right", [](Editor& e) { e.MoveSideways(true, false, false); }, 1, 1, nullptr, 2, 2},
    {"right_over_a_line_break", [](Editor& e) { e.MoveSideways(true, false, false); }, 2, 2,
     nullptr, 4, 4},
    {"right_over_a_pair", [](Editor& e) { e.MoveSideways(true, false, false); }, 8, 8, nullptr, 10,
     10},
    {"left_over_a_pair", [](Editor& e) { e.MoveSideways(false, false, false); }, 10, 10, nullptr, 8,
     8},
    {"left_over_a_line_break", [](Editor& e) { e.MoveSideways(false, false, false); }, 4, 4,
     nullptr, 2, 2},
    {"left_at_the_start", [](Editor& e) { e.MoveSideways(false, false, false); }, 0, 0, nullptr, 0,
     0},
    {"left_drops_a_selection_at_its_start", [](Editor& e) { e.MoveSideways(false, false, false); },
     5, 1, nullptr, 1, 1},
    {"right_drops_a_selection_at_its_end", [](Editor& e) { e.MoveSideways(true, false, false); }, 5,
     1, nullptr, 5, 5},
    {"shift_right_extends", [](Editor& e) { e.MoveSideways(true, true, false); }, 0, 1, nullptr, 0,
     2},
    {"shift_left_shrinks", [](Editor& e) { e.MoveSideways(false, true, false); }, 4, 8, nullptr, 4,
     7},
    {"ctrl_right", [](Editor& e) { e.MoveSideways(true, false, true); }, 4, 4, nullptr, 7, 7},
    {"ctrl_left", [](Editor& e) { e.MoveSideways(false, false, true); }, 10, 10, nullptr, 7, 7},
    {"down", [](Editor& e) { e.MoveRows(1, false); }, 0, 0, nullptr, 4, 4},
    {"down_to_the_nearest_boundary", [](Editor& e) { e.MoveRows(1, false); }, 1, 1, nullptr, 5, 5},
    {"down_on_the_last_row", [](Editor& e) { e.MoveRows(1, false); }, 12, 12, nullptr, 12, 12},
    {"up_to_the_nearest_boundary", [](Editor& e) { e.MoveRows(-1, false); }, 14, 14, nullptr, 6, 6},
    {"shift_up", [](Editor& e) { e.MoveRows(-1, true); }, 12, 12, nullptr, 12, 4},
    {"home", [](Editor& e) { e.MoveHome(false, false); }, 8, 8, nullptr, 4, 4},
    {"end", [](Editor& e) { e.MoveEnd(false, false); }, 5, 5, nullptr, 10, 10},
    {"shift_end", [](Editor& e) { e.MoveEnd(false, true); }, 5, 5, nullptr, 5, 10},
    {"ctrl_home", [](Editor& e) { e.MoveHome(true, false); }, 8, 8, nullptr, 0, 0},
    {"ctrl_shift_end", [](Editor& e) { e.MoveEnd(true, true); }, 4, 4, nullptr, 4, 15},
    {"select_all", [](Editor& e) { e.SelectAll(); }, 3, 3, nullptr, 0, 15},
    {"double_click", [](Editor& e) { e.SelectWord(5); }, 0, 0, nullptr, 4, 7},
    {"delete_a_line_break", [](Editor& e) { e.DeleteForward(); }, 2, 2, u"abcd 中\U0001F600\r\nxyz",
     2, 2},
    {"delete_a_pair", [](Editor& e) { e.DeleteForward(); }, 8, 8, u"ab\r\ncd 中\r\nxyz", 8, 8},
    {"delete_the_selection", [](Editor& e) { e.DeleteForward(); }, 1, 5, u"ad 中\U0001F600\r\nxyz",
     1, 1},
    {"delete_at_the_end", [](Editor& e) { e.DeleteForward(); }, 15, 15, nullptr, 15, 15},
    {"backspace_a_pair", [](Editor& e) { e.Type(u'\b'); }, 10, 10, u"ab\r\ncd 中\r\nxyz", 8, 8},
    {"backspace_a_line_break", [](Editor& e) { e.Type(u'\b'); }, 4, 4, u"abcd 中\U0001F600\r\nxyz",
     2, 2},
    {"backspace_at_the_start", [](Editor& e) { e.Type(u'\b'); }, 0, 0, nullptr, 0, 0},
    {"typing_replaces_the_selection", [](Editor& e) { e.Type(u'Q'); }, 12, 15,
     u"ab\r\ncd 中\U0001F600\r\nQ", 13, 13},
    {"enter_types_cr_lf", [](Editor& e) { e.Type(u'\r'); }, 1, 1,
     u"a\r\nb\r\ncd 中\U0001F600\r\nxyz", 3, 3},
    {"a_control_character_types_nothing", [](Editor& e) { e.Type(0x1B); }, 1, 1, nullptr, 1, 1},
};

// The keys' moves and edits on "ab CR LF cd 中😀 CR LF xyz", unwrapped: a
// line break and a surrogate pair are one character.
TEST(Editor, MovesAndEdits) {
  for (const MoveRow& row : kMoves) {
    SCOPED_TRACE(row.name);
    FixedFont font;
    Editor editor(font);
    editor.SetText(kText);
    editor.Select(row.anchor, row.caret);
    row.action(editor);
    EXPECT_EQ(editor.Text(), row.text != nullptr ? std::u16string_view(row.text) : kText);
    EXPECT_EQ(editor.Anchor(), row.anchorAfter);
    EXPECT_EQ(editor.Caret(), row.caretAfter);
  }
}

// "ab cd ef gh" at 50 pixels: rows "ab cd " and "ef gh", which start at the
// same position the first one ends at.
TEST(Editor, TheEndOfAWrappedRow) {
  FixedFont font;
  Editor editor(font);
  editor.SetLayout(50, 3);
  editor.SetText(u"ab cd ef gh");
  ASSERT_EQ(editor.Rows().RowCount(), 2u);
  editor.Select(1, 1);
  editor.MoveEnd(false, false);
  EXPECT_EQ(editor.Caret(), 6u);
  EXPECT_EQ(editor.CaretRow(), 0u);
  EXPECT_EQ(editor.XOf(0, 6), 60);
  // Home stays on that row; the same position from the left is row 1's.
  editor.MoveHome(false, false);
  EXPECT_EQ(editor.Caret(), 0u);
  editor.Select(6, 6);
  EXPECT_EQ(editor.CaretRow(), 1u);
  editor.MoveHome(false, false);
  EXPECT_EQ(editor.Caret(), 6u);

  // A point: the nearest boundary; past a wrapped row's end, its end.
  EXPECT_EQ(editor.PositionAt(0, 14).position, 1u);
  EXPECT_EQ(editor.PositionAt(0, 15).position, 2u);
  const Hit beyond = editor.PositionAt(0, 400);
  EXPECT_EQ(beyond.position, 6u);
  EXPECT_TRUE(beyond.atRowEnd);
  EXPECT_FALSE(editor.PositionAt(1, 400).atRowEnd);
  EXPECT_EQ(editor.PositionAtRow(-5, 0).position, 0u);
  EXPECT_EQ(editor.PositionAtRow(7, 0).position, 6u);

  // Up and Down aim at the column they started from.
  editor.Select(10, 10);
  editor.MoveRows(-1, false);
  EXPECT_EQ(editor.Caret(), 4u);
  editor.MoveRows(1, false);
  EXPECT_EQ(editor.Caret(), 10u);
}

// The text limit cuts what goes in, never inside a surrogate pair.
TEST(Editor, TheLimitCutsBetweenCharacters) {
  FixedFont font;
  Editor editor(font);
  editor.SetText(u"abc");
  editor.SetLimit(7);
  editor.Select(3, 3);
  editor.ReplaceSelection(u"x\U0001F600\U0001F600", true);
  EXPECT_EQ(editor.Text(), u"abcx\U0001F600");
  editor.ReplaceSelection(u"yz", true);
  EXPECT_EQ(editor.Text(), u"abcx\U0001F600y");
  editor.SetLimit(0);
  EXPECT_EQ(editor.Limit(), kNoTextLimit);
}

// Undo selects what came back and scrolls it into sight; a second undo
// redoes.
TEST(Editor, UndoSelectsWhatCameBack) {
  FixedFont font;
  Editor editor(font);
  editor.SetLayout(0, 2);
  editor.SetText(u"1\r\n2\r\n3\r\n4\r\n5\r\n6");
  editor.Select(0, 1);
  editor.ReplaceSelection(u"one", true);
  editor.Select(17, 17);
  editor.ScrollToCaret();
  EXPECT_EQ(editor.Top(), 4u);
  EXPECT_TRUE(editor.Undo());
  EXPECT_EQ(editor.Text(), u"1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(editor.Anchor(), 0u);
  EXPECT_EQ(editor.Caret(), 1u);
  EXPECT_EQ(editor.Top(), 0u);
  EXPECT_TRUE(editor.Undo());
  EXPECT_EQ(editor.Text(), u"one\r\n2\r\n3\r\n4\r\n5\r\n6");
  editor.EmptyUndo();
  EXPECT_FALSE(editor.Undo());
}

// 20 rows, 5 in sight: scrolling stays within the rows, Page Down scrolls a
// page and moves the caret as many rows, typing out of sight scrolls to the
// caret, and a new width keeps the top row's first character in sight.
TEST(Editor, Scrolling) {
  FixedFont font;
  Editor editor(font);
  std::u16string text;
  for (int line = 0; line < 19; ++line) {
    text += u"nop ebx\r\n";
  }
  editor.SetLayout(100, 5);
  editor.SetText(text);
  ASSERT_EQ(editor.Rows().RowCount(), 20u);
  EXPECT_EQ(editor.MaxTop(), 15u);
  EXPECT_FALSE(editor.ScrollTo(-3));
  EXPECT_TRUE(editor.ScrollTo(99));
  EXPECT_EQ(editor.Top(), 15u);
  editor.ScrollTo(0);

  editor.Select(2, 2);
  editor.MovePage(true, false);
  EXPECT_EQ(editor.Top(), 5u);
  EXPECT_EQ(editor.Caret(), 5u * 9 + 2);

  editor.ScrollTo(0);
  editor.Select(17 * 9, 17 * 9);
  EXPECT_EQ(editor.Top(), 0u);
  editor.Type(u'x');
  EXPECT_EQ(editor.Top(), 13u);

  // At 40 pixels each line is two rows: "nop " and "ebx".
  editor.ScrollTo(3);
  const std::size_t topPosition = editor.Rows().RowStart(editor.Top());
  editor.SetLayout(40, 5);
  EXPECT_EQ(editor.Rows().RowCount(), 39u);
  EXPECT_EQ(editor.Rows().RowStart(editor.Top()), topPosition);
}

} // namespace
} // namespace bytesetasm::textarea
