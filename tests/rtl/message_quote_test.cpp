/*
 * Checks how MessageQuote prepares text for a message: control characters become visible escapes,
 * and text beyond kQuoteLimit characters is cut and ends in an ellipsis. The first table covers
 * the limit with characters of one, three and four bytes, the second the escapes and how they
 * count towards it. Both build their long inputs with Repeat and compare whole strings.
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

TEST(MessageQuote, WholeWhenShortCutAtACharacterWhenLong) {
  using bytesetasm::kQuoteLimit;
  // The row of a million values holds only for a limit of 200: 66 times "85 " is 198 characters,
  // and "85" fills the last two. The other long rows follow kQuoteLimit. The NUL row uses a
  // character list because a plain literal would end at the NUL.
  const QuoteRow rows[] = {
      {"empty", "", ""},
      {"short", "85 139", "85 139"},
      {"NUL shown as \\0", std::string{'8', '\0', '5'}, "8\\05"},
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

TEST(MessageQuote, ShowsControlCharactersAsEscapes) {
  using bytesetasm::kQuoteLimit;
  // The limit is applied to the source characters, so kQuoteLimit tabs pass uncut although their
  // quote is twice as long.
  const QuoteRow rows[] = {
      {"tab", "\t139", "\\t139"},
      {"line breaks", "85\r\n139\n", "85\\r\\n139\\n"},
      {"escape sequence", "\x1b[31m85", "\\x1b[31m85"},
      {"other C0 controls", "\x01\x1f", "\\x01\\x1f"},
      {"DEL", "85\x7f", "85\\x7f"},
      {"C1 controls", "\u0085\u009f", "\\u0085\\u009f"},
      {"no-break space and wide characters stay", "\u00a085，汇", "\u00a085，汇"},
      {"a backslash stays", "8\\5", "8\\5"},
      // An escape is one character of the text, whatever its length.
      {"escapes up to the limit", Repeat("\t", kQuoteLimit), Repeat("\\t", kQuoteLimit)},
      {"escapes past the limit", Repeat(std::string(1, '\0'), kQuoteLimit + 1),
       Repeat("\\0", kQuoteLimit) + "…"},
      {"cut after a C1 control", Repeat("7", kQuoteLimit - 1) + "\u0085汇",
       Repeat("7", kQuoteLimit - 1) + "\\u0085…"},
  };
  for (const QuoteRow& row : rows) {
    EXPECT_EQ(bytesetasm::MessageQuote(row.text), row.quote) << row.name;
  }
}

} // namespace
