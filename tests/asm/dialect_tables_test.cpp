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

struct Decoded {
  ZydisDecodedInstruction insn;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
};

std::optional<Decoded> Decode(const std::vector<std::uint8_t>& bytes) {
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  Decoded d{};
  if (!ZYAN_SUCCESS(
          ZydisDecoderDecodeFull(&decoder, bytes.data(), bytes.size(), &d.insn, d.operands)) ||
      d.insn.length != bytes.size()) {
    return std::nullopt;
  }
  return d;
}

bool SameOperand(const Decoded& a, const ZydisDecodedOperand& x, std::uint64_t addressA,
                 const Decoded& b, const ZydisDecodedOperand& y, std::uint64_t addressB) {
  // A register is itself at any width the table gives it (FMA4's two forms
  // read the scalar from another position).
  // The hint nops 0F 18 to 0F 1F give their memory operands other sizes.
  const bool nop = a.insn.mnemonic == ZYDIS_MNEMONIC_NOP;
  if (x.type != y.type || (x.type == ZYDIS_OPERAND_TYPE_MEMORY && x.size != y.size && !nop)) {
    return false;
  }
  switch (x.type) {
  case ZYDIS_OPERAND_TYPE_REGISTER:
    return x.reg.value == y.reg.value;
  case ZYDIS_OPERAND_TYPE_MEMORY:
    if (x.mem.base == ZYDIS_REGISTER_NONE && x.mem.index == ZYDIS_REGISTER_NONE &&
        y.mem.base == ZYDIS_REGISTER_NONE && y.mem.index == ZYDIS_REGISTER_NONE &&
        a.insn.address_width != b.insn.address_width) {
      // ds:0xe98f with a 16-bit or a 32-bit displacement: the same address.
      const auto offset = [](const Decoded& in, const ZydisDecodedOperand& op) {
        return static_cast<std::uint64_t>(op.mem.disp.value) &
               (in.insn.address_width == 16 ? 0xFFFFu : 0xFFFFFFFFu);
      };
      return x.mem.segment == y.mem.segment && offset(a, x) == offset(b, y);
    }
    return x.mem.type == y.mem.type && x.mem.segment == y.mem.segment && x.mem.base == y.mem.base &&
           x.mem.index == y.mem.index &&
           (x.mem.index == ZYDIS_REGISTER_NONE || x.mem.scale == y.mem.scale) &&
           static_cast<std::uint32_t>(x.mem.disp.value) ==
               static_cast<std::uint32_t>(y.mem.disp.value);
  case ZYDIS_OPERAND_TYPE_POINTER:
    return x.ptr.segment == y.ptr.segment && x.ptr.offset == y.ptr.offset;
  case ZYDIS_OPERAND_TYPE_IMMEDIATE: {
    ZyanU64 targetA = 0;
    ZyanU64 targetB = 0;
    if (x.imm.is_relative || y.imm.is_relative) {
      return x.imm.is_relative == y.imm.is_relative &&
             ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&a.insn, &x, addressA, &targetA)) &&
             ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&b.insn, &y, addressB, &targetB)) &&
             static_cast<std::uint32_t>(targetA) == static_cast<std::uint32_t>(targetB);
    }
    // 6B and 69 differ in the immediate's width, not in its value at the
    // operation's width.
    const unsigned width = std::max(a.insn.operand_width, b.insn.operand_width);
    const unsigned bits = width == 0 || width > 64 ? 64 : width;
    const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    return (x.imm.value.u & mask) == (y.imm.value.u & mask);
  }
  default:
    return true;
  }
}

// The mnemonic, with the AVX-512 compares that take a predicate immediate
// and other tools print by the name of the older compare (vpcmpd with 0 as
// vpcmpeqd, with 6 as vpcmpgtd) named as that compare; -1 for the
// predicate's immediate when so named.
ZydisMnemonic CompareName(const Decoded& d, int& dropImmediate) {
  dropImmediate = -1;
  const std::size_t n = d.insn.operand_count_visible;
  if (n == 0 || d.operands[n - 1].type != ZYDIS_OPERAND_TYPE_IMMEDIATE) {
    return d.insn.mnemonic;
  }
  const std::uint64_t predicate = d.operands[n - 1].imm.value.u;
  struct Twin {
    ZydisMnemonic withPredicate, equal, greater;
  };
  static constexpr Twin kTwins[] = {
      {ZYDIS_MNEMONIC_VPCMPB, ZYDIS_MNEMONIC_VPCMPEQB, ZYDIS_MNEMONIC_VPCMPGTB},
      {ZYDIS_MNEMONIC_VPCMPW, ZYDIS_MNEMONIC_VPCMPEQW, ZYDIS_MNEMONIC_VPCMPGTW},
      {ZYDIS_MNEMONIC_VPCMPD, ZYDIS_MNEMONIC_VPCMPEQD, ZYDIS_MNEMONIC_VPCMPGTD},
      {ZYDIS_MNEMONIC_VPCMPQ, ZYDIS_MNEMONIC_VPCMPEQQ, ZYDIS_MNEMONIC_VPCMPGTQ},
  };
  for (const Twin& twin : kTwins) {
    if (d.insn.mnemonic == twin.withPredicate && (predicate == 0 || predicate == 6)) {
      dropImmediate = static_cast<int>(n - 1);
      return predicate == 0 ? twin.equal : twin.greater;
    }
  }
  return d.insn.mnemonic;
}

// The same instruction: mnemonic, prefixes that change it, the AVX-512
// decorations and the explicit operands (xchg's in either order).
bool SameInstruction(const std::vector<std::uint8_t>& a, std::uint64_t addressA,
                     const std::vector<std::uint8_t>& b, std::uint64_t addressB) {
  const auto x = Decode(a);
  const auto y = Decode(b);
  constexpr ZydisInstructionAttributes kMeaning = ZYDIS_ATTRIB_HAS_LOCK | ZYDIS_ATTRIB_HAS_REP |
                                                  ZYDIS_ATTRIB_HAS_REPE | ZYDIS_ATTRIB_HAS_REPNE |
                                                  ZYDIS_ATTRIB_HAS_BND | ZYDIS_ATTRIB_HAS_XACQUIRE |
                                                  ZYDIS_ATTRIB_HAS_XRELEASE;
  if (!x || !y) {
    return false;
  }
  // xchg of a register with itself does nothing, as nop does (objdump
  // prints 66 90 as xchg ax, ax).
  const auto idle = [](const Decoded& d) {
    return d.insn.mnemonic == ZYDIS_MNEMONIC_NOP && d.insn.operand_count_visible == 0;
  };
  const auto selfExchange = [](const Decoded& d) {
    return d.insn.mnemonic == ZYDIS_MNEMONIC_XCHG && d.insn.operand_count_visible == 2 &&
           d.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
           d.operands[0].reg.value == d.operands[1].reg.value;
  };
  if ((idle(*x) && selfExchange(*y)) || (selfExchange(*x) && idle(*y))) {
    return true;
  }
  int dropX = -1;
  int dropY = -1;
  const ZydisMnemonic mx = CompareName(*x, dropX);
  const ZydisMnemonic my = CompareName(*y, dropY);
  const std::size_t nx = x->insn.operand_count_visible - (dropX >= 0 ? 1 : 0);
  const std::size_t ny = y->insn.operand_count_visible - (dropY >= 0 ? 1 : 0);
  // Zydis gives the hint nops 0F 19 to 0F 1F the ModRM register as a second
  // operand that 0F 18 does not have.
  const bool nop = mx == ZYDIS_MNEMONIC_NOP && my == ZYDIS_MNEMONIC_NOP && nx >= 1 && ny >= 1;
  if (mx != my || (x->insn.attributes & kMeaning) != (y->insn.attributes & kMeaning) ||
      (nx != ny && !nop) || x->insn.avx.broadcast.mode != y->insn.avx.broadcast.mode ||
      x->insn.avx.rounding.mode != y->insn.avx.rounding.mode ||
      x->insn.avx.has_sae != y->insn.avx.has_sae ||
      x->insn.avx.mask.mode != y->insn.avx.mask.mode) {
    return false;
  }
  const std::size_t n = nop ? 1 : nx;
  bool same = true;
  for (std::size_t i = 0; i < n && same; ++i) {
    same = SameOperand(*x, x->operands[i], addressA, *y, y->operands[i], addressB);
  }
  if (!same && n == 2 && x->insn.mnemonic == ZYDIS_MNEMONIC_XCHG) {
    same = SameOperand(*x, x->operands[0], addressA, *y, y->operands[1], addressB) &&
           SameOperand(*x, x->operands[1], addressA, *y, y->operands[0], addressB);
  }
  return same;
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
