#include "rtl/error_box_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersAboveIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"'85 ' is not a valid integer value", "'85 ' is not a valid integer value."},
      {"", ""},
      {"done.", "done."},        // the full stop itself
      {"stop!", "stop!"},        // U+0021
      {"a,", "a,"},              // U+002C
      {"a-", "a-"},              // U+002D
      {"(a)", "(a)"},            // U+0029
      {"'a'", "'a'"},            // U+0027
      {"\"a\"", "\"a\""},        // U+0022
      {"a ", "a "},              // U+0020
      {"a/", "a/."},             // U+002F, the first code above the full stop
      {"7", "7."},               //
      {"转换出错", "转换出错."}, // above U+007F
  };
  for (const auto& [message, text] : cases) {
    EXPECT_EQ(bytesetasm::ErrorBoxText(message), text) << message;
  }
}

} // namespace
