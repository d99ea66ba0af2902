#include "rtl/item_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> items;
  auto splitter = bytesetasm::ByteSetItemSplitter(text);
  std::string_view item;
  while (splitter.Next(item)) {
    items.emplace_back(item);
  }
  return items;
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> items;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class ItemSplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ItemSplitterTest, SplitsLikeTheByteSetReader) {
  EXPECT_EQ(Split(GetParam().text), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ItemSplitterTest,
    ::testing::Values(
        SplitCase{"empty", "", {}},
        SplitCase{"commaAndBlank", "85, 139, 236", {"85", "139", "236"}},
        SplitCase{"emptyItemsDropped", ",,85,,139,", {"85", "139"}},
        SplitCase{"blankAfterValueKept", "85 , 1", {"85 ", "1"}},
        SplitCase{"blanksOnlyNoComma", "85 139 236", {"85 139 236"}},
        SplitCase{"lineBreaksSeparate", "1,\r\n2\r\n3\n4\r5", {"1", "2", "3", "4", "5"}},
        SplitCase{"notSignSeparates", "85\u00AC139", {"85", "139"}},
        // Tab, full-width comma and ideographic space are ordinary characters.
        SplitCase{"tabIsOrdinary", "\t85,\t1", {"\t85", "\t1"}},
        SplitCase{"fullWidthCommaIsOrdinary", "85\uFF0C139", {"85\uFF0C139"}},
        SplitCase{"ideographicSpaceIsOrdinary", "\u300085", {"\u300085"}},
        // Characters whose UTF-8 bytes or code's low byte match a separator
        // are not separators: U+00EC ends in 0xAC like U+00AC, U+012C has
        // low byte 0x2C like the comma, U+010D has low byte 0x0D like CR.
        SplitCase{
            "similarBytesAreOrdinary", "1\u00EC2,3\u012C4\u010D5", {"1\u00EC2", "3\u012C4\u010D5"}},
        SplitCase{"nonBreakingSpaceIsOrdinary", "\u00A085", {"\u00A085"}},
        SplitCase{"quotedStretchKeepsSeparators", "'1,2',3", {"'1,2'", "3"}},
        SplitCase{"doubleQuoteStretch", "\"a,'b\",c", {"\"a,'b\"", "c"}},
        SplitCase{"unclosedQuoteRunsToEnd", "1,'2,3\r\n4", {"1", "'2,3\r\n4"}},
        SplitCase{"quoteInsideItem", "1'2,3'4,5", {"1'2,3'4", "5"}},
        SplitCase{"brokenUtf8LeadIsOrdinary", std::string("1\xC2,2", 4), {"1\xC2", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
