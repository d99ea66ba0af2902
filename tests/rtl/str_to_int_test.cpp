#include "rtl/exception.h"
#include "rtl/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

struct IntCase {
  std::string text;
  std::optional<std::int32_t> value; // nothing: not an integer
  friend void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ReadsOrRefuses) {
  EXPECT_EQ(bytesetasm::TryStrToInt(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntTest,
    ::testing::Values(
        IntCase{"85", 85}, IntCase{"+85", 85}, IntCase{"-1", -1}, IntCase{"0", 0},
        IntCase{"   7", 7}, IntCase{"007", 7}, IntCase{"$55", 0x55}, IntCase{"x55", 0x55},
        IntCase{"X55", 0x55}, IntCase{"0x55", 0x55}, IntCase{"0XfF", 0xFF}, IntCase{"-$1", -1},
        IntCase{"$1FF", 0x1FF},
        // Decimal limits, at the limit and one past it.
        IntCase{"2147483647", 2147483647}, IntCase{"2147483648", std::nullopt},
        IntCase{"-2147483648", INT32_MIN}, IntCase{"-2147483649", std::nullopt},
        IntCase{"00000000002147483647", 2147483647},
        // Hexadecimal: 8 significant digits are a 32-bit pattern, 9 are too many.
        IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", INT32_MIN}, IntCase{"-$80000000", INT32_MIN},
        IntCase{"$000000000FFFFFFFF", -1}, IntCase{"$100000000", std::nullopt},
        // Refused forms.
        IntCase{"", std::nullopt}, IntCase{" ", std::nullopt}, IntCase{"-", std::nullopt},
        IntCase{"+-1", std::nullopt}, IntCase{"$", std::nullopt}, IntCase{"0x", std::nullopt},
        IntCase{"85 ", std::nullopt}, IntCase{"\t85", std::nullopt}, IntCase{"85\t", std::nullopt},
        IntCase{"- 1", std::nullopt}, IntCase{"1.0", std::nullopt}, IntCase{"$G", std::nullopt},
        IntCase{"0x-1", std::nullopt}, IntCase{"'85'", std::nullopt},
        IntCase{"\uFF18\uFF15", std::nullopt} /* full-width digits */));

// The message for an item; a function, since GCC 12 warns wrongly about
// "'" + std::string{...} in an initializer.
std::string Message(const std::string& quoted) {
  std::string message = "'";
  message += quoted;
  message += "' is not a valid integer value";
  return message;
}

TEST(StrToInt, RaisesTheConversionErrorWithTheItemAsWritten) {
  const std::string nul{'8', '\0', '5'};
  const std::pair<std::string, std::string> rows[] = {
      {"'85 '", "''85 '' is not a valid integer value"},
      // Control characters are shown, not written raw.
      {nul, Message("8\\05")},
      {"\t139", Message("\\t139")},
      {"\x1b[2J", Message("\\x1b[2J")},
      // A long item is quoted shortened.
      {std::string(1000000, '9'), Message(std::string(200, '9') + "…")},
  };
  for (const auto& [item, message] : rows) {
    try {
      bytesetasm::StrToInt(item);
      ADD_FAILURE() << "no exception";
    } catch (const bytesetasm::EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_EQ(bytesetasm::StrToInt("-$2"), -2);
}

} // namespace

// The fast reading of the common item takes exactly what TryStrToInt reads,
// with its separator, and nothing of another shape; near the end of the text
// (fewer than 8 bytes) as well as before it.
TEST(ReadPlainDecimalItem, TakesShortDecimalItemsWithTheirSeparator) {
  struct Row {
    std::string text;
    std::size_t taken;
    std::uint32_t value;
  };
  const Row rows[] = {
      {"85", 2, 85},
      {"85,", 3, 85},
      {"255\r\n", 4, 255},
      {"1234567", 7, 1234567},
      {"1234567,0", 8, 1234567},
      {"12,45678901", 3, 12},
      {"300\n1234567", 4, 300},
      {"0000007,", 8, 7},
      // Another shape: the splitter and TryStrToInt read it.
      {"", 0, 0},
      {"x1", 0, 0},
      {"85 ", 0, 0},
      {"85 ,12345678", 0, 0},
      {"12345678", 0, 0},
      {"12345678,", 0, 0},
      {"-1,", 0, 0},
      {"85\xC2\xAC", 0, 0} /* the not sign */,
      {"85;", 0, 0},
  };
  for (const Row& row : rows) {
    std::uint32_t value = 0;
    EXPECT_EQ(bytesetasm::ReadPlainDecimalItem(row.text.data(), row.text.size(), value), row.taken)
        << row.text;
    if (row.taken != 0) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}
