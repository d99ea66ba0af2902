/*
 * Checks the way from a typed byte set to an assembly listing, and the listing written in pieces.
 * ConvertByteSetToAssembly takes text, fills a string and returns a Capstone code, while an
 * invalid item raises EConvertError instead. AppendListing and WriteListing start from bytes; the
 * test compares the joined pieces of the second with the whole text of the first. A refused mode
 * gives CS_ERR_MODE and leaves no output in either form.
 */
#include "core/conversion.h"
#include "rtl/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using bytesetasm::ConvertByteSetToAssembly;
using bytesetasm::ListingOptions;

// For input that must convert: a code other than CS_ERR_OK fails the calling test but still
// returns whatever was listed.
std::string Convert(const std::string& text, const ListingOptions& options = {}) {
  std::string listing;
  EXPECT_EQ(ConvertByteSetToAssembly(text, listing, options), CS_ERR_OK) << text;
  return listing;
}

TEST(Conversion, ListsOneLinePerInstruction) {
  EXPECT_EQ(Convert("{ 85, 139, 236 }\r\n"), "push  ebp\nmov  ebp, esp\n");
  // Only the counted bytes are listed, never zero padding behind them; an
  // instruction without operands keeps its two blanks.
  EXPECT_EQ(Convert("{ 195 }"), "ret  \n");
  // 0x0F 0x04 decodes to no instruction, so each of the two bytes gets a data line of its own.
  EXPECT_EQ(Convert("{ 144, 0x0F, 4 }"), "nop  \n.byte  0x0f\n.byte  0x04\n");
}

TEST(Conversion, EmptyInputGivesAnEmptyListing) {
  for (const char* text : {"", "\r\n", "{}", "{ }", " \t\r\n"}) {
    EXPECT_EQ(Convert(text), "") << text;
  }
}

TEST(Conversion, HonoursLineEndAndStartAddress) {
  ListingOptions options;
  options.lineEnd = "\r\n";
  options.address = 0x401000;
  // 235, 254 is EB FE, a jump by -2 from its end at 0x401002, so back to 0x401000. The call takes
  // five bytes from 0x401002 and has distance 0, so it reaches 0x401007.
  EXPECT_EQ(Convert("{ 235, 254, 232, 0, 0, 0, 0 }", options),
            "jmp  0x401000\r\ncall  0x401007\r\n");
}

TEST(Conversion, InvalidItemRaisesBeforeAnythingIsListed) {
  std::string listing;
  try {
    ConvertByteSetToAssembly("{ 85, 139 , 236 }\r\n", listing);
    FAIL() << "no conversion error";
  } catch (const bytesetasm::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'139 ' is not a valid integer value");
  }
  // The first item, 85, is valid, yet nothing of it may be in the listing.
  EXPECT_EQ(listing, "");
}

TEST(Conversion, RefusedConfigurationReturnsTheOpenResult) {
  ListingOptions options;
  options.mode = {bytesetasm::csm32, bytesetasm::csmBigEndian};
  std::string listing;
  EXPECT_EQ(ConvertByteSetToAssembly("{ 85 }", listing, options), CS_ERR_MODE);
  EXPECT_EQ(listing, "");
}

TEST(Conversion, ConvertsAHundredThousandValues) {
  std::string literal = "{ ";
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    literal += i % 2 == 0 ? "144, " : "$90, ";
    expected += "nop  \n";
  }
  literal += "195 }\r\n";
  expected += "ret  \n";
  EXPECT_EQ(Convert(literal), expected);
}

// WriteListing hands on the same listing in pieces of whole lines.
TEST(WrittenListing, PiecesOfWholeLinesMakeTheListing) {
  using bytesetasm::kListingPiece;
  // Lines of "nop  \n": three full pieces and a short last one.
  const std::size_t count = 3 * kListingPiece / 6 + 195;
  // The 195 extra lines are 1170 bytes of text. Three pieces that each run up to 63 bytes over the
  // limit use at most 189 of them, so a fourth piece is left.
  const std::vector<std::uint8_t> bytes(count, 0x90);
  std::string whole;
  ASSERT_EQ(bytesetasm::AppendListing(bytes, whole), CS_ERR_OK);

  std::vector<std::string> pieces;
  const auto keep = [&](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  };
  ASSERT_EQ(bytesetasm::WriteListing(bytes, keep), CS_ERR_OK);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_EQ(piece.back(), '\n');
    // A piece may pass the limit by the rest of its last line, because lines are not split.
    EXPECT_LT(piece.size(), kListingPiece + 64);
    joined += piece;
  }
  EXPECT_EQ(pieces.size(), 4u);
  EXPECT_EQ(joined, whole);
}

TEST(WrittenListing, StopsWhenTheWriterFailsAndWritesNothingWhenOpenFails) {
  const std::vector<std::uint8_t> bytes(2 * bytesetasm::kListingPiece, 0x90);
  int calls = 0;
  const auto failing = [&](std::string_view) {
    ++calls;
    return false;
  };
  // A writer that returns false ends the listing, but the result is still CS_ERR_OK; a caller has
  // to remember the failed write itself.
  EXPECT_EQ(bytesetasm::WriteListing(bytes, failing), CS_ERR_OK);
  EXPECT_EQ(calls, 1);

  ListingOptions refused;
  refused.mode = {bytesetasm::csm32, bytesetasm::csmBigEndian};
  calls = 0;
  EXPECT_EQ(bytesetasm::WriteListing(bytes, failing, refused), CS_ERR_MODE);
  EXPECT_EQ(calls, 0);
}

} // namespace
