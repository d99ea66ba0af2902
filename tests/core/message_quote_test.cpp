/*
 * Checks that MessageQuote returns a text of up to kQuoteLimit characters whole and cuts a longer
 * one after that many, adding an ellipsis. Characters are counted, not bytes, so a cut never
 * splits a multi-byte one.
 */
#include "rtl/message_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

struct QuoteRow {
  const char* name;
  std::string text;
  std::string quote;
};

// Most rows are built from kQuoteLimit and follow it when it changes. The last does not: 66 times
// "85 " plus "85" is 198 + 2 = 200 characters, so it holds only for a limit of 200.
TEST(MessageQuote, WholeWhenShortCutAtACharacterWhenLong) {
  using bytesetasm::kQuoteLimit;
  const QuoteRow rows[] = {
      {"empty", "", ""},
      {"short", "85 139", "85 139"},
      {"NUL kept", std::string{'8', '\0', '5'}, std::string{'8', '\0', '5'}},
      {"at the limit", Repeat("7", kQuoteLimit), Repeat("7", kQuoteLimit)},
      {"one past the limit", Repeat("7", kQuoteLimit + 1), Repeat("7", kQuoteLimit) + "…"},
      // Three bytes a character: the limit counts characters, not bytes.
      {"wide at the limit", Repeat("汇", kQuoteLimit), Repeat("汇", kQuoteLimit)},
      {"wide past the limit", Repeat("汇", kQuoteLimit + 1), Repeat("汇", kQuoteLimit) + "…"},
      {"mixed widths cut after a wide character", Repeat("7", kQuoteLimit - 1) + "汇汇",
       Repeat("7", kQuoteLimit - 1) + "汇…"},
      {"four-byte characters", Repeat("\U0001F600", kQuoteLimit + 5),
       Repeat("\U0001F600", kQuoteLimit) + "…"},
      {"a million values", Repeat("85 ", 1000000), Repeat("85 ", 66) + "85…"},
  };
  for (const QuoteRow& row : rows) {
    EXPECT_EQ(bytesetasm::MessageQuote(row.text), row.quote) << row.name;
  }
}

} // namespace
