// Hex bytes in, and every byte format out: the ways debuggers and C sources
// write bytes read alike, the first item that is no hex named with its line,
// and each format's hex read back to the same bytes.
#include "core/byte_formats.h"
#include "core/byte_set_reader.h"
#include "core/hex_bytes_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bytesetasm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the bytes in upper-case hex or, when reading fails, the English message, so the tables of
// good and bad input can both compare plain strings. The error is read only when no bytes came
// back.
std::string Read(const std::string& text) {
  HexBytesError error;
  const std::optional<Bytes> bytes = ReadHexBytes(text, error);
  return bytes ? FormatBytes(*bytes, ByteFormat::Hex) : EnglishMessage(error);
}

TEST(HexBytes, ReadsDebuggersAndCsWays) {
  // Bare digits pair up within an item, so 558BEC is three bytes, while after 0x a single digit
  // will do: 0x5 is 05. Commas may trail, and input with nothing but separators is a success with
  // no bytes, not an error.
  const std::pair<std::string, std::string> rows[] = {
      {"55 8B EC", "55 8B EC"},
      {"558BEC", "55 8B EC"},
      {"558bec\r\n83EC08", "55 8B EC 83 EC 08"},
      {"\\x55\\x8B\\xEC", "55 8B EC"},
      {"\"\\x55\\x8b\"\n\"\\xEC\"", "55 8B EC"},
      {"0x55, 0x8B, 0xEC", "55 8B EC"},
      {"0x55,0x8B,\n0xEC,", "55 8B EC"},
      {"0x5, 0XA", "05 0A"},
      {"8BEC 83EC 08", "8B EC 83 EC 08"},
      {"\t55\t8B  \n\n EC ", "55 8B EC"},
      {"", ""},
      {" \r\n, ", ""},
  };
  for (const auto& [text, bytes] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Read(text), bytes);
  }
}

TEST(HexBytes, NamesTheFirstItemThatIsNoHex) {
  const std::pair<std::string, std::string> rows[] = {
      {"55 8B EC 8G",
       "line 1: '8G' is not hex bytes (write them as 55 8B EC, 558BEC, \\x55\\x8B or 0x55, 0x8B)"},
      {"55\r\n8B\r\n{ 85 }", "line 3: '{' is not hex bytes (write them as 55 8B EC, 558BEC, "
                             "\\x55\\x8B or 0x55, 0x8B)"},
      {"55\n\r\n558", "line 3: '558' has an odd number of hex digits (two digits a byte)"},
      // A line break goes between bytes: one inside a byte leaves two halves.
      {"55 8\nB EC", "line 1: '8' has an odd number of hex digits (two digits a byte)"},
      {"0x558B", "line 1: '0x558B' is more than one byte (0x and \\x take two digits; the order of "
                 "the bytes of a wider number is not written)"},
      {"\\x55\\x",
       "line 1: '\\x55\\x' is not hex bytes (write them as 55 8B EC, 558BEC, \\x55\\x8B "
       "or 0x55, 0x8B)"},
      {"0x55\\x8B", "line 1: '0x55\\x8B' is not hex bytes (write them as 55 8B EC, 558BEC, "
                    "\\x55\\x8B or 0x55, 0x8B)"},
      {"55h", "line 1: '55h' is not hex bytes (write them as 55 8B EC, 558BEC, \\x55\\x8B or 0x55, "
              "0x8B)"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Read(text), message);
  }
  HexBytesError error;
  // Offset and length count UTF-8 bytes, not characters: "55 " takes three and the one character
  // after it another three. The blank before 8B also ends the \xA0 escape, which would otherwise
  // take in the hex digits that follow.
  ASSERT_FALSE(ReadHexBytes("55 \xE6\x97\xA0 8B", error));
  EXPECT_EQ(error.offset, 3u);
  EXPECT_EQ(error.length, 3u);
  EXPECT_EQ(
      ChineseMessage(error),
      "第 1 行：'\xE6\x97\xA0' 不是十六进制字节（请写成 55 8B EC、558BEC、\\x55\\x8B 或 0x55, "
      "0x8B）");
}

TEST(ByteFormats, EachFormatOfTheSameBytes) {
  // 0x00 and 0xFF are the edges: hex formats must pad to two digits, and the decimal ones must
  // write 255, not a signed value.
  const Bytes bytes = {0x55, 0x8B, 0xEC, 0x00, 0xFF};
  const std::pair<ByteFormat, std::string> rows[] = {
      {ByteFormat::ByteSet, "{ 85, 139, 236, 0, 255 }"},
      {ByteFormat::Hex, "55 8B EC 00 FF"},
      {ByteFormat::CString, "\"\\x55\\x8B\\xEC\\x00\\xFF\""},
      {ByteFormat::CArray, "0x55, 0x8B, 0xEC, 0x00, 0xFF"},
      {ByteFormat::PutCode, "置入代码 ({ 85, 139, 236, 0, 255 })"},
  };
  for (const auto& [format, text] : rows) {
    EXPECT_EQ(FormatBytes(bytes, format), text);
  }
  EXPECT_EQ(FormatBytes({}, ByteFormat::Hex), "");
  EXPECT_EQ(FormatBytes({}, ByteFormat::CString), "\"\"");
  // Without bytes the wrapping stays, here the braces with a single blank between them.
  EXPECT_EQ(FormatBytes({}, ByteFormat::PutCode), "置入代码 ({ })");
}

TEST(ByteFormats, NamesOnTheCommandLine) {
  EXPECT_EQ(ByteFormatNamed("e"), ByteFormat::ByteSet);
  EXPECT_EQ(ByteFormatNamed("hex"), ByteFormat::Hex);
  EXPECT_EQ(ByteFormatNamed("c"), ByteFormat::CString);
  EXPECT_EQ(ByteFormatNamed("array"), ByteFormat::CArray);
  EXPECT_EQ(ByteFormatNamed("置入代码"), ByteFormat::PutCode);
  // Names match by exact case, and an empty name selects no default format.
  EXPECT_FALSE(ByteFormatNamed("E"));
  EXPECT_FALSE(ByteFormatNamed(""));
}

// hex -> literal -> hex, and the hex formats read back as hex input.
TEST(ByteFormats, RoundTrips) {
  Bytes all;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<std::uint8_t>(b));
  }
  for (const ByteFormat format : {ByteFormat::Hex, ByteFormat::CString, ByteFormat::CArray}) {
    HexBytesError error;
    // A failed read gives an empty optional, which equals no vector, so it fails this comparison
    // without a check of its own.
    EXPECT_EQ(ReadHexBytes(FormatBytes(all, format), error), all);
  }
  // The decimal set needs its own reader, as ReadHexBytes refuses an opening brace.
  EXPECT_EQ(ReadByteSet(FormatBytes(all, ByteFormat::ByteSet)), all);
  HexBytesError error;
  const std::optional<Bytes> read = ReadHexBytes(FormatBytes(all, ByteFormat::Hex), error);
  ASSERT_TRUE(read);
  // Chains both readers: the bytes read from hex are written as a decimal set, read again, and
  // must give the first hex text.
  EXPECT_EQ(FormatBytes(ReadByteSet(FormatBytes(*read, ByteFormat::ByteSet)), ByteFormat::Hex),
            FormatBytes(all, ByteFormat::Hex));
}

} // namespace
} // namespace bytesetasm
