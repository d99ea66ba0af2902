/*
 * Checks how raw input bytes become UTF-8 text. ReadInputText either sets a view of the text or
 * returns an error with a problem and a byte offset, and InputTextErrorMessage turns that error
 * and a source name into a sentence. The rows cover UTF-8 with and without a mark, UTF-16 in both
 * byte orders, broken sequences, and UTF-16 that lacks its mark.
 */
#include "core/input_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using bytesetasm::InputTextProblem;

// Either text is set and problem and offset are not looked at, or text is empty and both must
// match. The offset counts input bytes with the mark included: a lone low surrogate behind the
// mark and one character is at 2 + 2 = 4.
struct InputRow {
  const char* name;
  std::string bytes;
  std::optional<std::string> text; // nothing: an error
  InputTextProblem problem = InputTextProblem::NotUtf8;
  std::size_t offset = 0;
};

// ASCII text as UTF-16, little-endian or big-endian.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out;
  for (const char c : ascii) {
    // Puts a zero byte before or after the character, which is right only for ASCII.
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

const std::string kLittleMark = "\xFF\xFE";
const std::string kBigMark = "\xFE\xFF";

TEST(InputText, Utf8OrUtf16WithItsMark) {
  // Strings holding NULs pass their length, or they would end at the first one. In "\0002" the
  // octal escape takes three digits, so it is a NUL and then the character 2. That row has zero
  // bytes at both even and odd offsets, so it stays UTF-8, while "8\0" has one only at the odd
  // offset and is taken for UTF-16.
  const InputRow rows[] = {
      {"UTF-8", "{ 85 }", "{ 85 }"},
      {"empty", "", ""},
      {"UTF-8 mark dropped", "\xEF\xBB\xBF{ 85 }", "{ 85 }"},
      {"invalid UTF-8", "{ 85, \xFF }", std::nullopt, InputTextProblem::NotUtf8, 6},
      {"UTF-16LE", kLittleMark + Utf16("{ 85 }\r\n", false), "{ 85 }\r\n"},
      {"UTF-16BE", kBigMark + Utf16("nop\n", true), "nop\n"},
      {"UTF-16 mark alone", kLittleMark, ""},
      // 汇 U+6C47, full-width comma U+FF0C, and U+1F600 as a surrogate pair.
      {"UTF-16LE beyond ASCII", kLittleMark + std::string("\x47\x6C\x0C\xFF\x3D\xD8\x00\xDE", 8),
       "汇，\U0001F600"},
      {"UTF-16BE beyond ASCII", kBigMark + std::string("\x6C\x47\xD8\x3D\xDE\x00", 6),
       "汇\U0001F600"},
      {"UTF-16 mark kept after the start", kLittleMark + std::string("\xFF\xFE", 2), "\uFEFF"},
      {"UTF-16 NUL kept", kLittleMark + std::string("1\0\0\0", 4), std::string("1\0", 2)},
      {"odd byte at the end", kLittleMark + Utf16("85", false) + "\x20", std::nullopt,
       InputTextProblem::NotUtf16, 6},
      {"lone low surrogate", kLittleMark + std::string("1\0\x00\xDC", 4), std::nullopt,
       InputTextProblem::NotUtf16, 4},
      {"high surrogate at the end", kBigMark + std::string("\xD8\x3D", 2), std::nullopt,
       InputTextProblem::NotUtf16, 2},
      {"high surrogate before a letter", kBigMark + std::string("\xD8\x3D\x00\x41", 4),
       std::nullopt, InputTextProblem::NotUtf16, 2},
      {"UTF-16LE without a mark", Utf16("{ 85, 139 }\r\n", false), std::nullopt,
       InputTextProblem::Utf16WithoutMark},
      {"UTF-16BE without a mark", Utf16("nop\n", true), std::nullopt,
       InputTextProblem::Utf16WithoutMark},
      {"one UTF-16 character", std::string("8\0", 2), std::nullopt,
       InputTextProblem::Utf16WithoutMark},
      {"a NUL alone is UTF-8", std::string("\0", 1), std::string("\0", 1)},
      {"NULs in both places are not UTF-16", std::string("1\0\0\0\0\0002", 7),
       std::string("1\0\0\0\0\0002", 7)},
      {"a few NULs are not UTF-16", std::string("{ 85,\0 139 }", 12),
       std::string("{ 85,\0 139 }", 12)},
  };
  for (const InputRow& row : rows) {
    std::string converted;
    // Only a view, so the row's bytes and the converted string both have to outlive the
    // comparisons below.
    std::string_view text;
    const auto error = bytesetasm::ReadInputText(row.bytes, converted, text);
    if (row.text) {
      EXPECT_FALSE(error) << row.name;
      EXPECT_EQ(text, *row.text) << row.name;
    } else {
      // Stops the whole table here, since the error is dereferenced next.
      ASSERT_TRUE(error) << row.name;
      EXPECT_EQ(error->problem, row.problem) << row.name;
      EXPECT_EQ(error->offset, row.offset) << row.name;
    }
  }
}

TEST(InputText, Messages) {
  using bytesetasm::InputTextErrorMessage;
  EXPECT_EQ(InputTextErrorMessage({InputTextProblem::NotUtf8, 6}, "standard input"),
            "standard input is not UTF-8 text (invalid byte at offset 6)");
  EXPECT_EQ(InputTextErrorMessage({InputTextProblem::NotUtf16, 4}, "a.txt"),
            "a.txt is not UTF-16 text (invalid code unit at offset 4)");
  // This problem concerns the input as a whole, so the message names no offset.
  EXPECT_EQ(InputTextErrorMessage({InputTextProblem::Utf16WithoutMark}, "standard input"),
            "standard input is not UTF-8 text: it looks like UTF-16 (saved as \"Unicode\"?) "
            "without a byte order mark; save it as UTF-8, or as UTF-16 with the mark");
}

} // namespace
