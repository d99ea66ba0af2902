// What each button computes, without a window: which areas change, to what,
// and which box follows.
#include "app/form_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace bytesetasm {
namespace {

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

TFormUpdate ToAssembly(std::string_view upper, std::string_view) {
  return ByteSetToAssemblyCommand(upper, {});
}
TFormUpdate ToByteSet(std::string_view upper, std::string_view lower) {
  return AssemblyToByteSetCommand(upper, lower, {});
}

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
  EXPECT_EQ(update.upperText, row.newUpper);
  EXPECT_EQ(update.lowerText, row.newLower);
  ASSERT_EQ(update.box.has_value(), row.boxKind.has_value());
  if (update.box) {
    EXPECT_EQ(update.box->kind, *row.boxKind);
    EXPECT_EQ(update.box->text, row.boxText);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FormCommands, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
});

// A library that refuses the configuration: the plain box, the lower area empty.
TEST(FormCommandsOpenFailure, ShowsConversionErrorMessage) {
  ListingOptions options;
  options.mode = {csm32, csmBigEndian}; // Capstone has no big-endian x86
  const TFormUpdate update = ByteSetToAssemblyCommand("{ 85 }\r\n", options);
  EXPECT_EQ(update.lowerText, std::string());
  ASSERT_TRUE(update.box);
  EXPECT_EQ(update.box->kind, TFormBoxKind::Message);
  EXPECT_EQ(update.box->text, "转换出错!");
}

} // namespace
} // namespace bytesetasm
