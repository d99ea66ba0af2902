// Test helpers: the listing of bytes, and lines that assemble back to their
// own text.
#pragma once

#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bytesetasm::testing {

// The listing of `bytes` with its first instruction at `address`, LF after
// every line.
inline std::string ListingOf(std::span<const std::uint8_t> bytes, std::uint64_t address = 0) {
  std::string listing;
  ListingOptions options;
  options.address = address;
  AppendListing(bytes, listing, options);
  return listing;
}

// The lines of a listing, without their line ends.
inline std::vector<std::string> LinesOf(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < listing.size()) {
    const std::size_t end = listing.find('\n', start);
    lines.push_back(listing.substr(start, end - start));
    start = end == std::string::npos ? listing.size() : end + 1;
  }
  return lines;
}

enum class LineOutcome { SameText, Error, DifferentText };

// Assembles one listing line at `address` and lists the result again.
inline LineOutcome AssembleLineBack(const std::string& line, std::uint64_t address,
                                    std::string* listedBack = nullptr,
                                    std::vector<std::uint8_t>* bytes = nullptr) {
  const assembler::AssemblyResult result = assembler::Assemble(line, address);
  if (result.error) {
    return LineOutcome::Error;
  }
  if (bytes != nullptr) {
    *bytes = result.bytes;
  }
  const std::string back = ListingOf(result.bytes, address);
  if (listedBack != nullptr) {
    *listedBack = back;
  }
  if (line.starts_with(".byte")) {
    // A skip-data line stands for one byte, which listed alone may decode
    // as something else.
    const auto value = static_cast<std::uint8_t>(std::stoul(line.substr(6), nullptr, 16));
    return result.bytes == std::vector<std::uint8_t>{value} ? LineOutcome::SameText
                                                            : LineOutcome::DifferentText;
  }
  return back == line + "\n" ? LineOutcome::SameText : LineOutcome::DifferentText;
}

struct AssemblyRow {
  std::string text;
  std::uint64_t address;
  std::vector<std::uint8_t> bytes;
};

enum class ListsBack { No, Yes };

// Each row's text assembles at its address to its bytes; with ListsBack::Yes
// the bytes also list as the text again.
inline void ExpectRows(const std::vector<AssemblyRow>& rows, ListsBack listsBack) {
  for (const AssemblyRow& row : rows) {
    SCOPED_TRACE(row.text);
    const assembler::AssemblyResult result = assembler::Assemble(row.text, row.address);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(bytesetasm::FormatByteSet(result.bytes), bytesetasm::FormatByteSet(row.bytes));
    if (listsBack == ListsBack::Yes) {
      EXPECT_EQ(ListingOf(result.bytes, row.address), row.text + "\n");
    }
  }
}

} // namespace bytesetasm::testing
