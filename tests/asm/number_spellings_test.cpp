// The assembler's two spellings of numbers: the listing's (Capstone's) and
// Intel syntax as people write it.
#include "asm/internal/intel_number.h"
#include "asm/internal/listed_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace bytesetasm::assembler;

TEST(ListedNumber, WritesAndReadsTheListingsSpelling) {
  // The spelling changes between 9 and 10: one decimal digit up to 9, lower-case hex with 0x from
  // 10 on.
  const std::pair<std::uint64_t, std::string> rows[] = {
      {0, "0"}, {9, "9"}, {10, "0xa"}, {0x401000, "0x401000"}, {0xFFFFFFFF, "0xffffffff"}};
  for (const auto& [value, text] : rows) {
    EXPECT_EQ(ListedNumber(value), text);
    // Starts at 1, which no row expects, so a reader that leaves the value unset fails even in the
    // row for 0.
    std::uint64_t read = 1;
    EXPECT_TRUE(ReadListedNumber(text, read)) << text;
    EXPECT_EQ(read, value) << text;
    EXPECT_TRUE(IsListedSpelling(text)) << text;
    EXPECT_TRUE(IsListedSpelling("-" + text)) << text;
  }
}

TEST(ListedNumber, TellsOtherSpellings) {
  // Read as numbers (a target written by hand), but not as the listing spells them.
  for (const std::string text : {"10", "0x0", "0x9", "0x0a", "007"}) {
    // The listing writes these values with one digit or without padding: ten is "0xa", so "10" is
    // not its spelling, nor is "0x0a".
    std::uint64_t value = 0;
    EXPECT_TRUE(ReadListedNumber(text, value)) << text;
    EXPECT_FALSE(IsListedSpelling(text)) << text;
  }
  // Not read at all.
  for (const std::string text :
       {"", "-", "0x", "0xA", "0X1f", "1fh", "$1f", "0x10000000000000000"}) {
    // "1fh" and "$1f" are refused here although ReadIntelNumber takes them; the last text is 2^64,
    // one more than 64 bits hold.
    std::uint64_t value = 0;
    EXPECT_FALSE(ReadListedNumber(text, value)) << text;
    EXPECT_FALSE(IsListedSpelling(text)) << text;
  }
}

TEST(IntelNumber, ReadsThePeoplesSpellings) {
  struct Row {
    std::string text;
    std::optional<std::uint64_t> value; // nothing: not read
    // Separates a number too large for 64 bits from text that is no number; both have no value.
    bool overflow = false;
  };
  // A final h decides before a leading 0b: "0b1h" is hex 0xB1, while "0b101" is binary 5.
  const Row rows[] = {
      {"31", 31},
      {"0x1F", 0x1F},
      {"1Fh", 0x1F},
      {"0b1h", 0xB1},
      {"$1f", 0x1F},
      {"0b101", 5},
      {"1_000", 1000},
      {"0xffffffffffffffff", UINT64_MAX},
      {"0x10000000000000000", std::nullopt, true},
      {"18446744073709551616", std::nullopt, true},
      {"101b", std::nullopt},
      {"_1", std::nullopt},
      {"0x", std::nullopt},
      {"1f", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    std::uint64_t value = 0;
    // Starts as the opposite of what is expected, so the reader has to set the flag in every row,
    // also when it succeeds.
    bool overflow = !row.overflow;
    EXPECT_EQ(ReadIntelNumber(row.text, value, overflow), row.value.has_value()) << row.text;
    EXPECT_EQ(overflow, row.overflow) << row.text;
    if (row.value) {
      EXPECT_EQ(value, *row.value) << row.text;
    }
  }
}

} // namespace
