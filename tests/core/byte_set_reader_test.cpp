/*
 * Feeds literals to ReadByteSet and FindInvalidByteSetItem and checks that the two agree. For a
 * valid literal the first has to give the listed bytes and the second has to find nothing. For an
 * invalid one the first raises EConvertError, and the item at the place the second returns must
 * lead to the same message. Both tables are value-parameterized, so a row is a test of its own,
 * and a last test reads a list of 100001 values.
 */
#include "core/byte_set_reader.h"
#include "rtl/exception.h"
#include "rtl/message_quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One valid literal and the bytes it stands for. The name becomes part of the test's name, so it
// has to be unique in its table and made of letters, digits and underscores.
struct ReadCase {
  const char* name;
  std::string literal;
  Bytes bytes;
  // GoogleTest finds this by argument-dependent lookup and then prints a failing row by its name;
  // without it the row would show up as a dump of its raw bytes.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ByteSetReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ByteSetReaderTest, ReadsTheBytes) {
  EXPECT_EQ(bytesetasm::ReadByteSet(GetParam().literal), GetParam().bytes);
  EXPECT_FALSE(bytesetasm::FindInvalidByteSetItem(GetParam().literal));
}

// Values are taken modulo 256: 300 gives 300 - 256 = 44 = 0x2C, $1FF = 511 gives 0xFF, and
// 2147483647 = 0x7FFFFFFF gives 0xFF. A line break or a not sign ends an item just as a comma
// does, and an item with nothing in it adds no byte.
INSTANTIATE_TEST_SUITE_P(
    Literals, ByteSetReaderTest,
    ::testing::Values(
        ReadCase{"typedBeforeStartupLine", "{ 85, 139, 236 }\r\n", {0x55, 0x8B, 0xEC}},
        ReadCase{"noLineBreakAfter", "{ 85, 139, 236 }", {0x55, 0x8B, 0xEC}},
        ReadCase{"noBlanks", "{85,139,236}\r\n", {0x55, 0x8B, 0xEC}},
        ReadCase{"lineBreaksAround", "\r\n\r\n{ 85, 139, 236 }\r\n\r\n", {0x55, 0x8B, 0xEC}},
        ReadCase{"moduloTwoFiftySix",
                 "{ 300, 256, -1, $1FF, -256, 2147483647 }",
                 {0x2C, 0x00, 0xFF, 0xFF, 0x00, 0xFF}},
        ReadCase{"digitsOfEveryLength",
                 "{ 1, 12, 123, 1234, 12345, 123456, 1234567, 12345678, 123456789, "
                 "0000000001, 2147483647, 9 }",
                 {1, 12, 123, 1234 & 0xFF, 12345 & 0xFF, 123456 & 0xFF, 1234567 & 0xFF,
                  12345678 & 0xFF, 123456789 & 0xFF, 1, 0xFF, 9}},
        ReadCase{"longRunsNearTheEnd", "1,12345678", {1, 12345678 & 0xFF}},
        ReadCase{"digitsRunIntoOtherCharacters",
                 "{ 12345678, 1234567\r\n8 }",
                 {12345678 & 0xFF, 1234567 & 0xFF, 8}},
        ReadCase{"prefixesAndSign", "{ +85, $55, 0x55, x55, X55, 0X55 }", Bytes(6, 0x55)},
        ReadCase{"valuesOverSeveralLines", "{ 1, 2,\r\n3,\r\n4\r\n5 }\r\n", {1, 2, 3, 4, 5}},
        ReadCase{"notSignSeparates", "{ 1\u00AC2 }", {1, 2}},
        ReadCase{"emptyItemsDropped", "{ ,1,,2, }", {1, 2}}, ReadCase{"startupText", "\r\n", {}},
        ReadCase{"emptyText", "", {}}, ReadCase{"emptyBraces", "{ }", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
  const char* name;
  std::string literal;
  std::string message;
  friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
};

class ByteSetReaderErrorTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(ByteSetReaderErrorTest, NamesTheFirstInvalidItem) {
  try {
    bytesetasm::ReadByteSet(GetParam().literal);
    // Reached only when nothing was raised; FAIL records the failure and returns from the test.
    FAIL() << "no conversion error";
  } catch (const bytesetasm::EConvertError& e) {
    EXPECT_EQ(e.Message(), GetParam().message);
  }
  // The place found names the same item, as it stands in the literal (the
  // message shows its control characters escaped).
  const auto place = bytesetasm::FindInvalidByteSetItem(GetParam().literal);
  // An assertion, not an expectation, because the next statement dereferences the place.
  ASSERT_TRUE(place);
  EXPECT_EQ("'" +
                bytesetasm::MessageQuote(GetParam().literal.substr(place->offset, place->length)) +
                "' is not a valid integer value",
            GetParam().message);
}

// Blanks after a comma are skipped but a blank before one stays in the item, hence '85 '. In
// twoLiterals only the outermost braces go, which leaves "85 }" as the first item. 2147483648 is
// one past the largest signed 32-bit value. The literal with a NUL passes its length of 10, since
// a plain C string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Literals, ByteSetReaderErrorTest,
    ::testing::Values(
        InvalidCase{"blankBeforeComma", "{ 85 , 139 }", "'85 ' is not a valid integer value"},
        InvalidCase{"blanksOnly", "{ 85 139 236 }", "'85 139 236' is not a valid integer value"},
        InvalidCase{"fullWidthComma", "{ 85\uFF0C139 }",
                    "'85\uFF0C139' is not a valid integer value"},
        InvalidCase{"twoLiterals", "{ 85 }\r\n{ 139 }\r\n", "'85 }' is not a valid integer value"},
        InvalidCase{"tabAfterValue", "{ 1, 2\t, 3 }", "'2\\t' is not a valid integer value"},
        InvalidCase{"quotedItemKeepsQuotes", "{ 1, '2, 3' }",
                    "''2, 3'' is not a valid integer value"},
        InvalidCase{"firstOfSeveral", "{ 1, a, b }", "'a' is not a valid integer value"},
        InvalidCase{"digitsThenLetter", "{ 1234567x, 1 }",
                    "'1234567x' is not a valid integer value"},
        InvalidCase{"digitsThenColon", "{ 12:, 1 }", "'12:' is not a valid integer value"},
        InvalidCase{"tooLarge", "{ 2147483648 }", "'2147483648' is not a valid integer value"},
        InvalidCase{"nulInsideItem", std::string("{ 1, 2\0x }", 10),
                    "'2\\0x' is not a valid integer value"},
        InvalidCase{"nineHexDigits", "{ $100000000 }",
                    "'$100000000' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteSetReader, ReadsFarMoreThan2048Values) {
  std::string literal = "{ ";
  Bytes expected;
  for (int i = 0; i < 100000; ++i) {
    literal += std::to_string(i * 7) + ", ";
    // The cast wraps as the reader must: i = 37 writes 259 and expects 3.
    expected.push_back(static_cast<std::uint8_t>(i * 7));
  }
  literal += "1 }\r\n";
  expected.push_back(1);
  EXPECT_EQ(bytesetasm::ReadByteSet(literal), expected);
}

} // namespace
