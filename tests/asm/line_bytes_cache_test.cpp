// The table of lines' bytes: what is kept is found with its own bytes through
// every growth, the first bytes kept for a text stay, and past the bound
// nothing more is kept.
#include "asm/internal/line_bytes_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::assembler {
namespace {

struct Texts {
  std::vector<std::string> texts;
  std::vector<std::uint8_t> bytes; // text i stands for bytes 2i and 2i + 1, unlike any other's

  explicit Texts(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      texts.push_back("mov eax, dword ptr [ebp - " + std::to_string(i) + "]");
      bytes.push_back(static_cast<std::uint8_t>(i));
      bytes.push_back(static_cast<std::uint8_t>(i >> 8));
    }
  }
  std::vector<std::uint8_t> BytesOf(std::size_t i) const {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(2 * i),
            bytes.begin() + static_cast<std::ptrdiff_t>(2 * i + 2)};
  }
};

std::vector<std::uint8_t> Found(const LineBytesCache& table, const std::string& text) {
  const std::span<const std::uint8_t> found = table.Find(text);
  return {found.begin(), found.end()};
}

TEST(LineBytesCache, EveryKeptTextIsFoundWithItsBytesAfterGrowing) {
  const Texts in(5000);
  LineBytesCache table(in.texts.size());
  EXPECT_TRUE(table.Find(in.texts[0]).empty());
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    table.Keep(in.texts[i], in.BytesOf(i));
  }
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    EXPECT_EQ(Found(table, in.texts[i]), in.BytesOf(i)) << in.texts[i];
  }
  EXPECT_TRUE(table.Find("mov eax, dword ptr [ebp - 5000]").empty());
  EXPECT_TRUE(table.Find("").empty());
}

TEST(LineBytesCache, TheFirstBytesKeptForATextStay) {
  const Texts in(2);
  LineBytesCache table(10);
  table.Keep(in.texts[0], in.BytesOf(0));
  table.Keep(in.texts[0], in.BytesOf(1));
  EXPECT_EQ(Found(table, in.texts[0]), in.BytesOf(0));
}

TEST(LineBytesCache, PastTheBoundNoTextIsKept) {
  const Texts in(3);
  LineBytesCache table(2);
  for (std::size_t i = 0; i < in.texts.size(); ++i) {
    table.Keep(in.texts[i], in.BytesOf(i));
  }
  EXPECT_EQ(Found(table, in.texts[1]), in.BytesOf(1));
  EXPECT_TRUE(table.Find(in.texts[2]).empty());
}

} // namespace
} // namespace bytesetasm::assembler
