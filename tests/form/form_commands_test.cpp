// What each button computes, without a window: which areas change, to what,
// and which box follows.
#include "form/form_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace bytesetasm {
namespace {

// One click on a button: the texts of both areas going in, and the expected update coming out. For
// newUpper and newLower, nullopt means the area is left alone, while an empty string means it is
// emptied. boxText is compared only when a box appears, so rows without one leave it empty.
struct CommandRow {
  const char* name;
  TFormUpdate (*command)(std::string_view upper, std::string_view lower);
  std::string upper;
  std::string lower;
  std::optional<std::string> newUpper;
  std::optional<std::string> newLower;
  std::optional<TFormBoxKind> boxKind;
  std::string boxText;
};

// Drops the lower text so that both commands fit the one function pointer type of the tables. The
// empty braces stand for default options.
TFormUpdate ToAssembly(std::string_view upper, std::string_view) {
  return ByteSetToAssemblyCommand(upper, {});
}
TFormUpdate ToByteSet(std::string_view upper, std::string_view lower) {
  return AssemblyToByteSetCommand(upper, lower, {});
}

// In the row with the warning, nop takes offset 0, mov 1 to 5 and jmp 6 to 7; the displacement 251
// is -5, and 8 - 5 = 3 falls inside mov. The row with a NUL gives its length, 14, because a string
// built from the bare literal would end at the NUL. The literals broken after \x1b keep the
// following 1 from being read as part of the hexadecimal escape.
const CommandRow kRows[] = {
    {"listing", ToAssembly, "{ 85, 139, 236 }\r\n", "old", std::nullopt,
     "push  ebp\r\nmov  ebp, esp\r\n", std::nullopt, ""},
    {"start-up text lists nothing", ToAssembly, "\r\n", "old", std::nullopt, "", std::nullopt, ""},
    {"invalid item empties the lower area", ToAssembly, "{ 85 , 1 }\r\n", "old", std::nullopt, "",
     TFormBoxKind::Error, "'85 ' is not a valid integer value."},
    {"literal", ToByteSet, "", "push  ebp\r\nret  \r\n", "{ 85, 195 }\r\n", std::nullopt,
     std::nullopt, ""},
    {"upper area is the original: padding kept", ToByteSet, "{ 235, 4, 141, 116, 38, 0, 195 }\r\n",
     "jmp  6\r\nlea  esi, [esi]\r\nret  \r\n", "{ 235, 4, 141, 116, 38, 0, 195 }\r\n", std::nullopt,
     std::nullopt, ""},
    {"no original: shortest form, target inside an instruction warned", ToByteSet, "{ x }\r\n",
     "nop\r\nmov eax, 1\r\njmp 3\r\n", "{ 144, 184, 1, 0, 0, 0, 235, 251 }\r\n", std::nullopt,
     TFormBoxKind::Warning,
     "警告：第 3 行：跳转目标 0x3 位于第 2 "
     "行的指令内部；它之前的代码长度可能已改变（请给出原字节集，或使用标号）"},
    {"assembly error changes neither area", ToByteSet, "{ 1 }\r\n", "mvo eax, 1\r\n", std::nullopt,
     std::nullopt, TFormBoxKind::Error, "第 1 行，第 1 列：未知指令 'mvo'\nmvo eax, 1"},
    {"byte order mark before a literal", ToAssembly, "\uFEFF{ 195 }\r\n", "old", std::nullopt,
     "ret  \r\n", std::nullopt, ""},
    {"byte order mark before assembly", ToByteSet, "", "\uFEFFret\r\n", "{ 195 }\r\n", std::nullopt,
     std::nullopt, ""},
    {"byte order mark after the start is an item", ToAssembly, "{ 85,\uFEFF195 }\r\n", "old",
     std::nullopt, "", TFormBoxKind::Error, "'\uFEFF195' is not a valid integer value."},
    {"tab in front of an item", ToAssembly, "{ 85,\t195 }\r\n", "old", std::nullopt, "",
     TFormBoxKind::Error, "'\\t195' is not a valid integer value."},
    // A NUL would end the text of a Windows box, an escape sequence would
    // drive a terminal: control characters are quoted as escapes.
    {"NUL inside an item", ToAssembly,
     std::string("{ 85, 1\0"
                 "95 }\r\n",
                 14),
     "old", std::nullopt, "", TFormBoxKind::Error, "'1\\095' is not a valid integer value."},
    {"tab in an assembly line", ToByteSet, "", "mvo\teax, 1\r\n", std::nullopt, std::nullopt,
     TFormBoxKind::Error, "第 1 行，第 1 列：未知指令 'mvo'\nmvo\\teax, 1"},
    {"escape character quoted as the error", ToByteSet, "",
     "mov eax,\x1b"
     "1\r\n",
     std::nullopt, std::nullopt, TFormBoxKind::Error,
     "第 1 行，第 9 列：无法识别的字符 '\\x1b'\nmov eax,\\x1b"
     "1"},
};

class FormCommands : public ::testing::TestWithParam<CommandRow> {};

TEST_P(FormCommands, ChangesAreasAndShowsBox) {
  const CommandRow& row = GetParam();
  const TFormUpdate update = row.command(row.upper, row.lower);
  // Compares the optionals themselves, so an area that is emptied and one that is not touched
  // count as different results.
  EXPECT_EQ(update.upperText, row.newUpper);
  EXPECT_EQ(update.lowerText, row.newLower);
  // Has to stop the test on a mismatch: the block below dereferences row.boxKind whenever the
  // update has a box.
  ASSERT_EQ(update.box.has_value(), row.boxKind.has_value());
  if (update.box) {
    EXPECT_EQ(update.box->kind, *row.boxKind);
    EXPECT_EQ(update.box->text, row.boxText);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "start-up text lists
// nothing" becomes "start_up_text_lists_nothing". Names within a table must still differ after
// this replacement.
INSTANTIATE_TEST_SUITE_P(Rows, FormCommands, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
});

// 汇编转字节集 twice with an edit between: the first click rewrites the
// listing's moved targets, so the second takes the new literal as the
// original of the same listing and the jump still reaches ret.
TEST(FormCommandsAssembly, SecondClickAfterAnEditKeepsTheBranches) {
  // The added inc eax is one byte, 64, at offset 6, and pushes ret from 6 to 7. The jump is two
  // bytes long, so its displacement goes from 4 to 5 (2 + 5 = 7) and its line from "jmp  6" to
  // "jmp  7", with the comment behind it kept.
  const TFormUpdate first =
      ToByteSet("{ 235, 4, 141, 116, 38, 0, 195 }\r\n",
                "jmp  6 ; over the padding\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n");
  // Both texts are dereferenced further down as input of the second click, so the test has to end
  // here if either is missing.
  ASSERT_EQ(first.upperText, "{ 235, 5, 141, 116, 38, 0, 64, 195 }\r\n");
  ASSERT_EQ(first.lowerText,
            "jmp  7 ; over the padding\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n");
  EXPECT_FALSE(first.box);
  const std::string& listing = *first.lowerText;
  const std::size_t at = listing.find("inc  eax");
  // The 8 is the length of "inc  eax". inc ecx is also a single byte, 65 instead of 64, so ret
  // stays at 7 and the second click has no target to rewrite.
  const std::string edited = listing.substr(0, at) + "inc  ecx" + listing.substr(at + 8);
  const TFormUpdate second = ToByteSet(*first.upperText, edited);
  EXPECT_EQ(second.upperText, "{ 235, 5, 141, 116, 38, 0, 65, 195 }\r\n");
  EXPECT_FALSE(second.lowerText); // nothing moved
  EXPECT_FALSE(second.box);
}

// Bytes the listing was not made from: assembled without them, and told.
TEST(FormCommandsAssembly, UpperAreaThatIsNoOriginalIsNotUsed) {
  const TFormUpdate update = ToByteSet("{ 117, 1, 64, 184, 1, 0, 0, 0, 195 }\r\n",
                                       "jne  4\r\nnop\r\ninc  eax\r\nmov  eax, 1\r\nret\r\n");
  // Alone, the nop may be 90 or 66 90: either puts the jne's target on a
  // line, and the two bytes of padding right before it are taken.
  EXPECT_EQ(update.upperText, "{ 117, 2, 102, 144, 64, 184, 1, 0, 0, 0, 195 }\r\n");
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Warning);
  EXPECT_EQ(update.box->text,
            "上方的字节集不是这段汇编的原字节集：第 1 行跳转到 0x4，该处是这段汇编中一行的开头，"
            "却不是原字节集中保留下来的指令，已不按原字节集汇编");
}

// The form's command state: a literal listed by 字节集转汇编 (jmp 6; je 6;
// inc eax; inc eax; ret; ret), the listing then edited: a nop inserted under
// the branches and their numbers changed to 7. Taken as the original, 7 is
// the original's second ret, now at 8; not known to be the original, the
// text reads as the listing of its own bytes, where 7 is the first ret, so
// it is assembled without the upper area and the box says why.
constexpr std::string_view kListedLiteral = "{ 235, 4, 116, 2, 64, 64, 195, 195 }\r\n";
constexpr std::string_view kEditedListing =
    "jmp  7\r\nje  7\r\nnop\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n";
constexpr std::string_view kOriginalsWay = "{ 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n";
constexpr std::string_view kNotBelongingBox =
    "上方的字节集不是这段汇编的原字节集：汇编中的跳转目标与它自己的各行相符，像是别的字节集的反汇编"
    "；"
    "按原字节集，第 1 行的目标 0x7 会落到别处的指令上，已不按原字节集汇编";

// Whether 汇编转字节集 took the upper area as the original of kEditedListing.
void ExpectOriginalTaken(const TFormUpdate& update, bool taken) {
  if (taken) {
    EXPECT_EQ(update.upperText, kOriginalsWay);
    // The numbers the user wrote read both ways: the original's reading is
    // taken and said at each of the two lines.
    ASSERT_TRUE(update.box);
    EXPECT_EQ(update.box->kind, TFormBoxKind::Warning);
    EXPECT_TRUE(
        update.box->text.starts_with("警告：第 1 行：跳转目标 0x7 按原字节集中该处的指令读取"))
        << update.box->text;
  } else {
    EXPECT_EQ(update.upperText, "{ 235, 5, 116, 3, 144, 64, 64, 195, 195 }\r\n");
    ASSERT_TRUE(update.box);
    // The notice, then what the text alone leaves open.
    EXPECT_TRUE(update.box->text.starts_with(kNotBelongingBox)) << update.box->text;
  }
}

// Without the state the upper area is checked: these bytes do not belong.
TEST(FormCommandState, UnknownUpperAreaIsChecked) {
  ExpectOriginalTaken(ToByteSet(kListedLiteral, kEditedListing), false);
  TFormCommandState state;
  ExpectOriginalTaken(state.AssemblyToByteSet(kListedLiteral, kEditedListing, {}), false);
}

TEST(FormCommandState, UpperAreaListedFromIsTheOriginal) {
  TFormCommandState state;
  const TFormUpdate listing = state.ByteSetToAssembly(kListedLiteral, {});
  ASSERT_EQ(listing.lowerText, "jmp  6\r\nje  6\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n");
  // An assembly error changes neither area, and the literal stays the
  // original of the corrected listing.
  EXPECT_TRUE(state.AssemblyToByteSet(kListedLiteral, "mvo\r\n", {}).box);
  ExpectOriginalTaken(state.AssemblyToByteSet(kListedLiteral, kEditedListing, {}), true);
}

// The literal 汇编转字节集 wrote is the original of the lower text again, with
// its moved targets rewritten: a second heavy edit keeps the padding too.
TEST(FormCommandState, LiteralWrittenIsTheOriginalOfTheNextClick) {
  TFormCommandState state;
  const std::string literal = "{ 235, 4, 141, 116, 38, 0, 195 }\r\n";
  ASSERT_EQ(state.ByteSetToAssembly(literal, {}).lowerText,
            "jmp  6\r\nlea  esi, [esi]\r\nret  \r\n");
  const TFormUpdate first = state.AssemblyToByteSet(
      literal,
      "jmp  6\r\nlea  esi, [esi]\r\ninc  eax\r\ninc  eax\r\ninc  eax\r\ninc  eax\r\nret  \r\n", {});
  ASSERT_EQ(first.upperText, "{ 235, 8, 141, 116, 38, 0, 64, 64, 64, 64, 195 }\r\n");
  ASSERT_EQ(
      first.lowerText,
      "jmp  0xa\r\nlea  esi, [esi]\r\ninc  eax\r\ninc  eax\r\ninc  eax\r\ninc  eax\r\nret  \r\n");
  const std::string edited =
      "jmp  0xa\r\nlea  esi, [esi]\r\ndec  ecx\r\ndec  ecx\r\ndec  ecx\r\ndec  ecx\r\nret  \r\n";
  const TFormUpdate second = state.AssemblyToByteSet(*first.upperText, edited, {});
  EXPECT_EQ(second.upperText, "{ 235, 8, 141, 116, 38, 0, 73, 73, 73, 73, 195 }\r\n");
  EXPECT_FALSE(second.box);
}

// A lower text that keeps no line of the listing was put there whole (pasted
// over it), not edited from it: the upper area is checked as any other.
// Here its numbers fit its own lines, so it is assembled without it.
TEST(FormCommandState, ListingPastedOverIsCheckedAgain) {
  TFormCommandState state;
  state.ByteSetToAssembly(kListedLiteral, {});
  const TFormUpdate update = state.AssemblyToByteSet(
      kListedLiteral, "jmp  7\r\nje  7\r\nxor  eax, eax\r\nnop\r\nint3\r\nint3\r\n", {});
  EXPECT_EQ(update.upperText, "{ 235, 5, 116, 3, 49, 192, 144, 204, 204 }\r\n");
  ASSERT_TRUE(update.box);
  EXPECT_TRUE(update.box->text.starts_with("上方的字节集不是这段汇编的原字节集"))
      << update.box->text;
}

// Once the upper text changed in another way the window does not know, and
// the check applies again; nor after a listing failed, even when the literal
// is then put back as it was.
TEST(FormCommandState, UpperAreaChangedOtherwiseIsCheckedAgain) {
  TFormCommandState typed;
  typed.ByteSetToAssembly(kListedLiteral, {});
  std::string changed(kListedLiteral);
  changed.insert(changed.size() - 4, ", 144");
  ExpectOriginalTaken(typed.AssemblyToByteSet(changed, kEditedListing, {}), false);

  TFormCommandState failed;
  failed.ByteSetToAssembly(kListedLiteral, {});
  EXPECT_TRUE(failed.ByteSetToAssembly("{ x }\r\n", {}).box);
  ExpectOriginalTaken(failed.AssemblyToByteSet(kListedLiteral, kEditedListing, {}), false);
}

// A command that fails, and the selection expected to lead the user to the cause. For the upper
// area it runs from the start of the item to its end; for the lower area it starts at the end of
// the faulty line and goes back to the column of the error.
struct SelectionRow {
  const char* name;
  TFormUpdate (*command)(std::string_view upper, std::string_view lower);
  std::string upper;
  std::string lower;
  TFormArea area;
  // In the later CR LF row the mark (3) and "nop" with its break (5) put the line at 8. "mov eax,
  // 1 " adds 11, so the caret is 19, and two Chinese characters of three bytes put the anchor at
  // 25.
  std::size_t anchor;
  std::size_t caret;
};

// Offsets are bytes of the area's UTF-8 text: CR LF is two, a byte order mark
// three, a Chinese character three, the not sign two.
const SelectionRow kSelectionRows[] = {
    {"invalid item is selected", ToAssembly, "{ 85 , 1 }\r\n", "old", TFormArea::Upper, 2, 5},
    {"invalid item after a byte order mark", ToAssembly, "\uFEFF{ 1, x }\r\n", "", TFormArea::Upper,
     8, 9},
    {"invalid item after a not sign", ToAssembly, "{ 1\u00ACx }", "", TFormArea::Upper, 5, 6},
    {"multi-byte invalid item", ToAssembly, "{ 1, \u516B }", "", TFormArea::Upper, 5, 8},
    {"invalid item on the third line", ToAssembly, "{ 1,\r\n2,\r\ny }\r\n", "", TFormArea::Upper,
     10, 11},
    {"quoted item with its quotes", ToAssembly, "{ 1, '2, 3' }", "", TFormArea::Upper, 5, 11},
    {"assembly error: end of the line to the column", ToByteSet, "", "mvo eax, 1\r\n",
     TFormArea::Lower, 10, 0},
    {"assembly error on a later CR LF line, multi-byte text", ToByteSet, "",
     "\uFEFFnop\r\nmov eax, 1 \u516B\u516B\r\nret\r\n", TFormArea::Lower, 25, 19},
    {"column past the end of the line", ToByteSet, "", "nop\r\nmov eax,\r\n", TFormArea::Lower, 13,
     13},
    {"lone LF and lone CR end lines", ToByteSet, "", "nop\nnop\rmvo", TFormArea::Lower, 11, 8},
    // CR then CR LF, and LF then CR: two line ends each, as the assembler
    // counts them.
    {"CR before CR LF, LF before CR", ToByteSet, "", "nop\r\r\nnop\n\rmvo eax\r\n",
     TFormArea::Lower, 18, 11},
    {"last line without a line break", ToByteSet, "{ 1 }\r\n", "nop\r\nmvo eax", TFormArea::Lower,
     12, 5},
};

class FormCommandSelection : public ::testing::TestWithParam<SelectionRow> {};

TEST_P(FormCommandSelection, LeadsToTheError) {
  const SelectionRow& row = GetParam();
  const TFormUpdate update = row.command(row.upper, row.lower);
  // The box and the selection are both dereferenced below, so a missing one ends the test.
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Error);
  ASSERT_TRUE(update.selection);
  EXPECT_EQ(update.selection->area, row.area);
  EXPECT_EQ(update.selection->anchor, row.anchor);
  EXPECT_EQ(update.selection->caret, row.caret);
  if (row.area == TFormArea::Upper) {
    // A bad item empties the lower area, so the text is present but empty; an assembly error, in
    // the other branch, leaves both areas as they were.
    EXPECT_EQ(update.lowerText, std::string());
    // The selected text is the item the box quotes.
    const std::string item = row.upper.substr(row.anchor, row.caret - row.anchor);
    // Compares with the raw bytes of the item, so this table can only hold items the box quotes
    // unchanged. One with a tab would be shown as \t and fail here.
    EXPECT_EQ(update.box->text, "'" + item + "' is not a valid integer value.");
  } else {
    EXPECT_FALSE(update.lowerText);
    EXPECT_FALSE(update.upperText);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FormCommandSelection, ::testing::ValuesIn(kSelectionRows),
                         [](const auto& info) {
                           // Same replacement as for the command rows, for the same naming rule.
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

// Nothing to lead to: no selection.
TEST(FormCommandSelection, NoneWithoutAnError) {
  EXPECT_FALSE(ToAssembly("{ 85 }\r\n", "").selection);
  EXPECT_FALSE(ToByteSet("", "nop\r\njmp 3\r\n").selection); // a warning only
  ListingOptions options;
  options.mode = {csm32, csmBigEndian};
  // This call does end in a box, the plain message checked in the next test, but no item is at
  // fault, so there is nothing to select.
  EXPECT_FALSE(ByteSetToAssemblyCommand("{ 85 }\r\n", options).selection);
}

// A debugger's listing in the lower area gives its own bytes, whatever the
// upper area holds, and the bytes a click wrote are what the copy items copy.
TEST(FormDebuggerListing, ItsBytesWithoutTheUpperArea) {
  const std::string lines = "00401000 | 8BEC | mov ebp,esp |\r\n00401002 | C3 | ret |\r\n";
  for (const std::string upper : {"", "{ 1, 2, 3 }\r\n", "{ x }"}) {
    const TFormUpdate update = ToByteSet(upper, lines);
    EXPECT_EQ(update.upperText, "{ 139, 236, 195 }\r\n");
    EXPECT_FALSE(update.lowerText);
    EXPECT_FALSE(update.box);
    EXPECT_EQ(update.bytes, (std::vector<std::uint8_t>{0x8B, 0xEC, 0xC3}));
  }
  EXPECT_EQ(CopyBytesCommand(*ToByteSet("", lines).bytes, ByteFormat::Hex), "8B EC C3");
  EXPECT_EQ(CopyBytesCommand(*ToByteSet("", lines).bytes, ByteFormat::PutCode),
            "置入代码 ({ 139, 236, 195 })");
  EXPECT_FALSE(ToByteSet("", "mvo\r\n").bytes);
}

// The error selects from the end of the user's line back to the column in
// it, past the address and bytes columns.
TEST(FormDebuggerListing, ErrorSelectsInTheUsersLine) {
  const std::string lines = "\uFEFF00401000 | 8BEC | mov ebp,esp |\r\n00401002 | C3 | rex |\r\n";
  const TFormUpdate update = ToByteSet("", lines);
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Error);
  EXPECT_EQ(update.box->text, "第 2 行，第 17 列：未知指令 'rex'\n00401002 | C3 | rex |");
  ASSERT_TRUE(update.selection);
  const std::size_t line = lines.find("00401002");
  EXPECT_EQ(update.selection->caret, line + 16);
  EXPECT_EQ(update.selection->anchor, lines.size() - 2);
}

// Without an original a call to a number holds only at address 0: said in
// the warning box.
TEST(FormPlacement, BranchOutOfTheCodeIsSaid) {
  const TFormUpdate update = ToByteSet("", "call 0x401000\r\n");
  EXPECT_EQ(update.upperText, "{ 232, 251, 15, 64, 0 }\r\n");
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Warning);
  EXPECT_EQ(update.box->text,
            "警告：第 1 行：跳转目标 0x401000 在代码之外：只有代码从 0x0 "
            "开始存放时这些字节才跳到那里（代码的"
            "地址要到运行时才知道时，例如置入代码，请写 'mov eax, 0x401000' 和 'call eax'）");
  // The upper area as the original: the code is placed.
  EXPECT_FALSE(ToByteSet("{ 232, 251, 15, 64, 0 }\r\n", "call  0x401000\r\n").box);
}

TEST(FormPasteHex, TheLiteralOrTheItemThatIsNoHex) {
  EXPECT_EQ(PasteHexCommand("55 8B EC").text, "{ 85, 139, 236 }");
  EXPECT_EQ(PasteHexCommand("\uFEFF\\x55\\x8B\r\n\\xEC").text, "{ 85, 139, 236 }");
  EXPECT_EQ(PasteHexCommand("").text, "{ }");
  const TFormInsert bad = PasteHexCommand("55 8B\r\nEC 0G");
  EXPECT_FALSE(bad.text);
  ASSERT_TRUE(bad.box);
  EXPECT_EQ(bad.box->kind, TFormBoxKind::Error);
  EXPECT_EQ(bad.box->text,
            "第 2 行：'0G' 不是十六进制字节（请写成 55 8B EC、558BEC、\\x55\\x8B 或 0x55, 0x8B）");
}

// A library that refuses the configuration: the plain box, the lower area empty.
TEST(FormCommandsOpenFailure, ShowsConversionErrorMessage) {
  ListingOptions options;
  options.mode = {csm32, csmBigEndian}; // Capstone has no big-endian x86
  const TFormUpdate update = ByteSetToAssemblyCommand("{ 85 }\r\n", options);
  // Emptied rather than left alone: an update without a lower text would be nullopt and fail this
  // comparison.
  EXPECT_EQ(update.lowerText, std::string());
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Message);
  EXPECT_EQ(update.box->text, "转换出错!");
}

} // namespace
} // namespace bytesetasm
