// Hand-written lines held against GNU as and NASM: differential.tsv holds
// the bytes each of them made of a line (make_differential.py), and the
// line must assemble here to the instruction its dialect means: the same
// operation, operand size, address size, segment, displacement and
// immediate, read from both encodings by Zydis and by objdump. Where the
// two assemblers read a line differently, one reading is taken and a
// warning names it; a line this assembler refuses is marked so in the
// table, and its message must say why.
#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "tests/asm/same_meaning.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bytesetasm::testing {
namespace {

struct DifferentialRow {
  std::string dialect; // gas, nasm or both
  bool refuse = false;
  std::string gas; // hex, "-" refused, "!" in front: taken with a warning
  std::string nasm;
  std::string objdump; // of the dialect's bytes
  std::string text;    // "\n" joins lines
};

std::vector<DifferentialRow> ReadDifferential() {
  std::ifstream in(std::string(BYTESETASM_DIALECT_DIR) + "/differential.tsv");
  EXPECT_TRUE(in);
  std::vector<DifferentialRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    DifferentialRow row;
    std::string expectation;
    std::getline(fields, row.dialect, '\t');
    std::getline(fields, expectation, '\t');
    std::getline(fields, row.gas, '\t');
    std::getline(fields, row.nasm, '\t');
    std::getline(fields, row.objdump, '\t');
    std::getline(fields, row.text);
    row.refuse = expectation == "refuse";
    std::string joined;
    for (std::size_t i = 0; i < row.text.size(); ++i) {
      const bool escape = row.text[i] == '\\' && i + 1 < row.text.size() && row.text[i + 1] == 'n';
      joined.push_back(escape ? '\n' : row.text[i]);
      i += escape ? 1 : 0;
    }
    row.text = std::move(joined);
    rows.push_back(std::move(row));
  }
  return rows;
}

bool Taken(const std::string& hex) {
  return hex != "-" && !hex.starts_with('!');
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = hex.starts_with('!') ? 1 : 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Instruction by instruction, as Zydis reads them: the same instruction
// (same_meaning.h) at the same operand and address size.
bool SameMeaning(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    ZydisDecoder decoder;
    ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
    ZydisDecodedInstruction x;
    ZydisDecodedInstruction y;
    if (!ZYAN_SUCCESS(
            ZydisDecoderDecodeInstruction(&decoder, nullptr, a.data() + i, a.size() - i, &x)) ||
        !ZYAN_SUCCESS(
            ZydisDecoderDecodeInstruction(&decoder, nullptr, b.data() + j, b.size() - j, &y))) {
      return false;
    }
    const std::vector<std::uint8_t> one(a.begin() + i, a.begin() + i + x.length);
    const std::vector<std::uint8_t> other(b.begin() + j, b.begin() + j + y.length);
    if (!SameInstruction(one, i, other, j) || x.operand_width != y.operand_width ||
        x.address_width != y.address_width) {
      return false;
    }
    i += x.length;
    j += y.length;
  }
  return i == a.size() && j == b.size();
}

#ifndef _WIN32
// objdump's Intel text of `bytes`, its instructions joined by " | ", as
// make_differential.py writes it.
std::string ObjdumpText(const std::vector<std::uint8_t>& bytes) {
  char path[] = "/tmp/bytesetasm-differential-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return "(cannot write a file for objdump)";
  }
  close(fd);
  std::string command = "objdump -D -b binary -m i386 -M intel ";
  command += path;
  command += " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
      out += buffer;
    }
    pclose(pipe);
  }
  unlink(path);
  std::istringstream lines(out);
  std::string line;
  std::string text;
  while (std::getline(lines, line)) {
    // "   0:\t66 6a 01             \tpushw  0x1"
    const std::size_t colon = line.find(":\t");
    const std::size_t tab = colon == std::string::npos ? colon : line.find('\t', colon + 2);
    if (tab == std::string::npos) {
      continue;
    }
    std::string instruction;
    for (const char c : line.substr(tab + 1)) {
      if (c == ' ' || c == '\t') {
        if (!instruction.empty() && instruction.back() != ' ') {
          instruction += ' ';
        }
      } else {
        instruction += c;
      }
    }
    while (!instruction.empty() && instruction.back() == ' ') {
      instruction.pop_back();
    }
    if (!text.empty()) {
      text += " | ";
    }
    text += instruction;
  }
  return text;
}
#endif

// Warnings that name a reading taken where dialects differ.
bool NamesReading(const assembler::AssemblyResult& result) {
  for (const assembler::AssemblyWarning& w : result.warnings) {
    using enum assembler::AssemblyWarningKind;
    if (w.kind == BareLabelAddress || w.kind == LeadingZeroDecimal || w.kind == ObjdumpHexAddress ||
        w.kind == OperandSizeMnemonic || w.kind == IntThree) {
      return true;
    }
  }
  return false;
}

TEST(Differential, LinesMeanWhatTheirDialectMeans) {
  const std::vector<DifferentialRow> rows = ReadDifferential();
  ASSERT_FALSE(rows.empty());
  int same = 0;
  int equivalent = 0;
  int warned = 0;
  int refused = 0;
  for (const DifferentialRow& row : rows) {
    std::string trace = row.dialect;
    trace += ": ";
    trace += row.text;
    SCOPED_TRACE(trace);
    const assembler::AssemblyResult result = assembler::Assemble(row.text);
    if (row.refuse) {
      EXPECT_TRUE(result.error) << "took " << FormatByteSet(result.bytes);
      if (result.error) {
        // Named, not the catch-all.
        EXPECT_NE(result.error->reason, assembler::AssemblyErrorReason::NoEncoding);
        ++refused;
      }
      continue;
    }
    if (result.error) {
      ADD_FAILURE() << assembler::EnglishMessage(*result.error);
      continue;
    }
    if (row.dialect == "both" && !(Taken(row.gas) && Taken(row.nasm))) {
      ADD_FAILURE() << "the table's line is not one both assemblers take";
      continue;
    }
    const std::vector<std::uint8_t> reference = FromHex(row.dialect == "nasm" ? row.nasm : row.gas);
    const bool disagree =
        row.dialect == "both" && !SameMeaning(FromHex(row.gas), FromHex(row.nasm));
    if (disagree) {
      // One reading, and a warning naming it.
      EXPECT_TRUE(SameMeaning(result.bytes, FromHex(row.gas)) ||
                  SameMeaning(result.bytes, FromHex(row.nasm)))
          << FormatByteSet(result.bytes);
      EXPECT_TRUE(NamesReading(result)) << "no warning names the reading";
      ++warned;
      continue;
    }
    if (!SameMeaning(result.bytes, reference)) {
      // Another dialect's reading (mov eax, a in GNU as' syntax): told.
      EXPECT_TRUE(NamesReading(result)) << FormatByteSet(result.bytes) << " is not " << row.objdump;
      warned += NamesReading(result);
      continue;
    }
    if (result.bytes == reference) {
      ++same;
      continue;
    }
#ifndef _WIN32
    // Zydis found the same meaning; objdump, a program of the build machine
    // (not there under Wine), reads the bytes as the reference's text too.
    EXPECT_EQ(ObjdumpText(result.bytes), row.objdump) << FormatByteSet(result.bytes);
#endif
    ++equivalent;
  }
  std::cout << rows.size() << " lines: " << same << " same bytes, " << equivalent << " equivalent, "
            << warned << " another reading with a warning, " << refused << " refused as marked\n";
}

} // namespace
} // namespace bytesetasm::testing
