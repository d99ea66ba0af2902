#include "core/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

TEST(Utf8, FindsTheFirstIllFormedByte) {
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"{ 85 }", std::nullopt},
      {"\u00AC\u8F6C\U0001F600", std::nullopt},
      {"", std::nullopt},
      {"ab\xFF", 2},           // never a UTF-8 byte
      {"a\x80", 1},            // lone continuation byte
      {"a\xC3", 1},            // cut short
      {"\xC0\xAF", 0},         // overlong
      {"\xE0\x80\xAF", 0},     // overlong
      {"\xED\xA0\x80", 0},     // surrogate
      {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
      {"ok\xE8\xBD", 2},       // cut short
      {std::string("a\0b", 3), std::nullopt},
      // Long ASCII runs, read a word at a time, then a fault in the next word
      // or in the tail behind the last whole word.
      {"{ 85, 139, 236 }\xFF{ 1 }", 16},
      {"{ 85, 139, 236, 1 }\r\n\u00AC", std::nullopt},
      {"{ 85, 139, 236, 1 }\r\n\xE8", 21}};
  for (const auto& [text, offset] : cases) {
    EXPECT_EQ(bytesetasm::FindInvalidUtf8(text), offset) << text;
  }
}

TEST(Utf8, DropsOnlyALeadingByteOrderMark) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF{ 85 }", "{ 85 }"},
      {"{ 85 }", "{ 85 }"},
      {"", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"}, // only one mark
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},           // not at the start
      {"\xEF\xBB", "\xEF\xBB"},                     // cut short
  };
  for (const auto& [text, rest] : cases) {
    EXPECT_EQ(bytesetasm::WithoutByteOrderMark(text), rest) << text;
  }
}

} // namespace
