// The table of decoded texts: what is kept is found with its own bytes through
// every growth, the first bytes kept for a text stay, and past the bound
// nothing more is kept.
#include "asm/decoded_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::assembler {
namespace {

struct Texts {
  std::vector<std::string> texts;
  std::vector<std::uint8_t> bytes; // text i was decoded from byte i

  explicit Texts(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      texts.push_back("mov eax, dword ptr [ebp - " + std::to_string(i) + "]");
      bytes.push_back(static_cast<std::uint8_t>(i));
    }
  }
  std::span<const std::uint8_t> BytesOf(std::size_t i) const {
    return std::span(bytes).subspan(i, 1);
  }
};

TEST(DecodedLines, EveryKeptTextIsFoundWithItsBytesAfterGrowing) {
  const Texts in(5000);
  DecodedLines table;
  EXPECT_TRUE(table.Find(in.texts[0]).empty());
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    table.Keep(in.texts[i], in.BytesOf(i), in.texts.size());
  }
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    EXPECT_EQ(table.Find(in.texts[i]).data(), in.BytesOf(i).data()) << in.texts[i];
  }
  EXPECT_TRUE(table.Find("mov eax, dword ptr [ebp - 5000]").empty());
  EXPECT_TRUE(table.Find("").empty());
}

TEST(DecodedLines, TheFirstBytesKeptForATextStay) {
  const Texts in(2);
  DecodedLines table;
  table.Keep(in.texts[0], in.BytesOf(0), 10);
  table.Keep(in.texts[0], in.BytesOf(1), 10);
  EXPECT_EQ(table.Find(in.texts[0]).data(), in.BytesOf(0).data());
}

TEST(DecodedLines, PastTheBoundNoTextIsKept) {
  const Texts in(3);
  DecodedLines table;
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    table.Keep(in.texts[i], in.BytesOf(i), 2);
  }
  EXPECT_EQ(table.Find(in.texts[1]).data(), in.BytesOf(1).data());
  EXPECT_TRUE(table.Find(in.texts[2]).empty());
}

} // namespace
} // namespace bytesetasm::assembler
