#include "core/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ValueText, RemovesWhiteSpaceAndOneOuterBracePair) {
  const std::pair<std::string, std::string> cases[] = {
      {"{ 85, 139, 236 }\r\n", "85, 139, 236"}, // the shape typed in front of the start-up line
      {"{ 85, 139, 236 }", "85, 139, 236"},     // no line break after it
      {"{85,139,236}\r\n", "85,139,236"},       // no blanks
      {"\r\n{ 85 }\r\n\r\n\r\n", "85"},         // line breaks around it
      {"\t { 85 } \t", "85"},                   //
      {"85, 1", "85, 1"},                       // no braces at all
      {"{ 85", "85"},                           // only an opening brace
      {"85 }", "85"},                           // only a closing brace
      {"{{ 85 }}", "{ 85 }"},                   // only one pair is removed
      {"{ 85 }\r\n{ 139 }\r\n", "85 }\r\n{ 139"},
      {"", ""},
      {"\r\n", ""}, // the untouched start-up text
      {"{}", ""},
      {"{ }", ""},
      {"}", ""},
      {"  { \u3000 }", "\u3000"}, // the ideographic space is not white space here
  };
  for (const auto& [input, value] : cases) {
    EXPECT_EQ(bytesetasm::ValueText(input), value) << input;
  }
}

} // namespace
