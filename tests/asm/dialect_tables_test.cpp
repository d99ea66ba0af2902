// Tables of (bytes, text) rows from other tools' real output: GNU objdump's
// Intel syntax (kept in binutils' gas testsuite, and of that testsuite's
// sources assembled with `as --32`) and NASM's ndisasm. For every row whose
// bytes Capstone decodes, the text assembles to the same bytes or to an
// encoding of the same instruction (checked by decoding both with Zydis),
// never to another instruction; the tool's own listing of those bytes
// assembles back without refusal. The rates are written as test properties;
// BYTESETASM_DIALECT_REPORT=FILE lists the rows that miss.
#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "core/listing.h"
#include "tests/asm/same_meaning.h"

#include <Zydis/Zydis.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

struct Row {
  std::uint64_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::string text;
};

std::vector<Row> ReadTable(const std::string& name) {
  std::ifstream in(std::string(BYTESETASM_DIALECT_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string address;
    std::string hex;
    Row row;
    std::getline(fields, address, '\t');
    std::getline(fields, hex, '\t');
    std::getline(fields, row.text);
    row.address = std::stoull(address, nullptr, 16);
    std::istringstream bytes(hex);
    std::string byte;
    while (bytes >> byte) {
      row.bytes.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Capstone's listing line of the bytes when they are one whole instruction.
std::optional<std::string> ListingOf(const std::vector<std::uint8_t>& bytes,
                                     std::uint64_t address) {
  TCapstone decoder;
  ListingOptions options;
  options.address = address;
  if (OpenListingDecoder(decoder, bytes, options) != CS_ERR_OK) {
    return std::nullopt;
  }
  TCsInsn insn;
  if (!decoder.GetNext(address, insn) || insn.size != bytes.size()) {
    return std::nullopt;
  }
  std::string line;
  AppendListingLine(line, insn.mnemonic, insn.op_str);
  return line;
}

enum class Outcome { SameBytes, Equivalent, Refused, Different, ManualMeaning };

// Names whose meaning the manual gives differently from GNU objdump and NASM:
// iret, pushf, popf, pusha and popa are the 16-bit forms there (and in
// Capstone's listing), the 32-bit ones in 32-bit code for the other tools.
bool ManualMeaning(const std::string& text) {
  static const char* const kNames[] = {"iret", "pushf", "popf", "pusha", "popa"};
  for (const char* name : kNames) {
    if (text == name) {
      return true;
    }
  }
  return false;
}

// The tool's own listing of the row's bytes: the text, read back, must list
// the same way (Capstone 4 leaves some prefixes out of its text, and such
// bytes cannot come back).
Outcome AssembleListing(const std::string& text, const Row& row, std::string& detail) {
  const assembler::AssemblyResult result = assembler::Assemble(text, row.address);
  if (result.error) {
    detail = assembler::EnglishReason(*result.error);
    return Outcome::Refused;
  }
  if (result.bytes == row.bytes) {
    return Outcome::SameBytes;
  }
  detail = FormatByteSet(result.bytes);
  return ListingOf(result.bytes, row.address) == text ? Outcome::Equivalent : Outcome::Different;
}

Outcome AssembleRow(const std::string& text, const Row& row, std::string& detail) {
  const assembler::AssemblyResult result = assembler::Assemble(text, row.address);
  if (result.error) {
    detail = assembler::EnglishReason(*result.error);
    return Outcome::Refused;
  }
  if (result.bytes == row.bytes) {
    return Outcome::SameBytes;
  }
  detail = FormatByteSet(result.bytes);
  if (SameInstruction(result.bytes, row.address, row.bytes, row.address)) {
    return Outcome::Equivalent;
  }
  return ManualMeaning(text) ? Outcome::ManualMeaning : Outcome::Different;
}

struct Tally {
  int rows = 0;
  int same = 0;
  int equivalent = 0;
  int refused = 0;
  int different = 0;
  int manual = 0;
  void Add(Outcome o) {
    ++rows;
    manual += o == Outcome::ManualMeaning;
    same += o == Outcome::SameBytes;
    equivalent += o == Outcome::Equivalent;
    refused += o == Outcome::Refused;
    different += o == Outcome::Different;
  }
  // The manual's meaning of a name counts as right.
  double Rate() const { return rows == 0 ? 1.0 : double(same + equivalent + manual) / rows; }
};

const char* Name(Outcome o) {
  switch (o) {
  case Outcome::SameBytes:
    return "same";
  case Outcome::Equivalent:
    return "equivalent";
  case Outcome::Refused:
    return "refused";
  case Outcome::Different:
    return "DIFFERENT";
  case Outcome::ManualMeaning:
    return "manual";
  }
  return "";
}

struct TableCase {
  const char* file;
  double minimumRate; // of the other tool's texts
};

class DialectTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(DialectTable, TextsAssembleToTheirInstructions) {
  const std::vector<Row> rows = ReadTable(GetParam().file);
  ASSERT_FALSE(rows.empty());
  const char* reportPath = std::getenv("BYTESETASM_DIALECT_REPORT");
  std::ofstream report;
  if (reportPath != nullptr) {
    report.open(reportPath, std::ios::app);
  }
  Tally theirs;
  Tally listing;
  int skipped = 0;
  for (const Row& row : rows) {
    const std::optional<std::string> listed = ListingOf(row.bytes, row.address);
    if (!listed) {
      ++skipped;
      continue;
    }
    std::string detail;
    const Outcome o = AssembleRow(row.text, row, detail);
    theirs.Add(o);
    if (report.is_open() && (o == Outcome::Refused || o == Outcome::Different)) {
      report << GetParam().file << "\t" << Name(o) << "\t" << row.text << "\t" << detail << "\t"
             << *listed << "\t" << FormatByteSet(row.bytes) << "\n";
    }
    EXPECT_NE(o, Outcome::Different) << row.text << " became " << detail;
    const Outcome l = AssembleListing(*listed, row, detail);
    listing.Add(l);
    if (report.is_open() && (l == Outcome::Refused || l == Outcome::Different)) {
      report << "listing\t" << Name(l) << "\t" << *listed << "\t" << detail << "\t"
             << FormatByteSet(row.bytes) << "\n";
    }
    EXPECT_NE(l, Outcome::Refused) << *listed << ": " << detail;
    EXPECT_NE(l, Outcome::Different) << *listed << " became " << detail;
  }
  const auto percent = [](double rate) { return static_cast<int>(rate * 1000) / 10.0; };
  std::cout << GetParam().file << ": " << theirs.rows << " rows (" << skipped
            << " Capstone does not decode): " << theirs.same << " same bytes, " << theirs.equivalent
            << " equivalent, " << theirs.manual << " the manual's meaning, " << theirs.refused
            << " refused, " << theirs.different << " different, " << percent(theirs.Rate())
            << " %; listing: " << listing.same << " same bytes, " << listing.equivalent
            << " equivalent, " << listing.refused << " refused\n";
  RecordProperty("rate_per_mille", static_cast<int>(theirs.Rate() * 1000));
  EXPECT_GE(theirs.Rate(), GetParam().minimumRate);
}

INSTANTIATE_TEST_SUITE_P(Tools, DialectTable,
                         // Refused: ndisasm's texts of other instructions
                         // than the bytes' (xmm12 in 32-bit code), legacy
                         // prefixes before VEX, bndldx and bndstx (no
                         // encoder request), prefix runs Capstone 4 misreads.
                         ::testing::Values(TableCase{"gas_d.tsv", 0.995},
                                           TableCase{"objdump.tsv", 0.995},
                                           TableCase{"ndisasm.tsv", 0.995}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace bytesetasm::testing
