#include "asm/internal/parser_quirks.h"

#include "asm/internal/lower_case.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bytesetasm::assembler {

namespace {

// A name's part and the immediate it stands for.
struct NamedValue {
  std::string_view name;
  std::int16_t value;
};

// A name's last part and the instruction it names.
struct Suffix {
  std::string_view name;
  ZydisMnemonic mnemonic;
};

// The names head + predicate + suffix, for the predicates below `below`.
struct CompareFamily {
  std::string_view head;
  std::span<const NamedValue> predicates;
  std::span<const Suffix> suffixes;
  std::int16_t below;
};

// The predicates of cmpps and vcmpps by their immediates.
constexpr NamedValue kPredicates[] = {
    {"eq", 0},      {"lt", 1},       {"le", 2},        {"unord", 3},   {"neq", 4},
    {"nlt", 5},     {"nle", 6},      {"ord", 7},       {"eq_uq", 8},   {"nge", 9},
    {"ngt", 10},    {"false", 11},   {"neq_oq", 12},   {"ge", 13},     {"gt", 14},
    {"true", 15},   {"eq_os", 16},   {"lt_oq", 17},    {"le_oq", 18},  {"unord_s", 19},
    {"neq_us", 20}, {"nlt_uq", 21},  {"nle_uq", 22},   {"ord_s", 23},  {"eq_us", 24},
    {"nge_uq", 25}, {"ngt_uq", 26},  {"false_os", 27}, {"neq_os", 28}, {"ge_oq", 29},
    {"gt_oq", 30},  {"true_us", 31},
};
// The manual's full names of those Capstone shortens (eq_oq for eq).
constexpr NamedValue kManualPredicates[] = {
    {"eq_oq", 0},     {"lt_os", 1},  {"le_os", 2},  {"unord_q", 3},  {"neq_uq", 4},
    {"nlt_us", 5},    {"nle_us", 6}, {"ord_q", 7},  {"nge_us", 9},   {"ngt_us", 10},
    {"false_oq", 11}, {"ge_os", 13}, {"gt_os", 14}, {"true_uq", 15},
};
constexpr Suffix kSseCompares[] = {
    {"ps", ZYDIS_MNEMONIC_CMPPS},
    {"pd", ZYDIS_MNEMONIC_CMPPD},
    {"ss", ZYDIS_MNEMONIC_CMPSS},
    {"sd", ZYDIS_MNEMONIC_CMPSD},
};
constexpr Suffix kAvxCompares[] = {
    {"ps", ZYDIS_MNEMONIC_VCMPPS},
    {"pd", ZYDIS_MNEMONIC_VCMPPD},
    {"ss", ZYDIS_MNEMONIC_VCMPSS},
    {"sd", ZYDIS_MNEMONIC_VCMPSD},
};
// AVX-512 integer compares: vpcmpltd k1, zmm0, zmm1 is vpcmpd with 1. The
// names with eq would clash with the older vpcmpeqd and its kin.
constexpr NamedValue kIntegerPredicates[] = {
    {"lt", 1}, {"le", 2}, {"false", 3}, {"neq", 4}, {"nlt", 5}, {"ge", 5}, {"nle", 6}, {"true", 7},
};
constexpr Suffix kIntegerCompares[] = {
    {"b", ZYDIS_MNEMONIC_VPCMPB},   {"w", ZYDIS_MNEMONIC_VPCMPW},   {"d", ZYDIS_MNEMONIC_VPCMPD},
    {"q", ZYDIS_MNEMONIC_VPCMPQ},   {"ub", ZYDIS_MNEMONIC_VPCMPUB}, {"uw", ZYDIS_MNEMONIC_VPCMPUW},
    {"ud", ZYDIS_MNEMONIC_VPCMPUD}, {"uq", ZYDIS_MNEMONIC_VPCMPUQ},
};
// vpcmpequd and vpcmpgtuq (NASM's) are no older instruction's names.
constexpr NamedValue kUnsignedOnlyPredicates[] = {{"eq", 0}, {"gt", 6}};
constexpr Suffix kUnsignedCompares[] = {
    {"ub", ZYDIS_MNEMONIC_VPCMPUB},
    {"uw", ZYDIS_MNEMONIC_VPCMPUW},
    {"ud", ZYDIS_MNEMONIC_VPCMPUD},
    {"uq", ZYDIS_MNEMONIC_VPCMPUQ},
};
// XOP: vpcomltb xmm0, xmm1, xmm2 is vpcomb with 0.
constexpr NamedValue kXopPredicates[] = {
    {"lt", 0}, {"le", 1}, {"gt", 2}, {"ge", 3}, {"eq", 4}, {"neq", 5}, {"false", 6}, {"true", 7},
};
constexpr Suffix kXopCompares[] = {
    {"b", ZYDIS_MNEMONIC_VPCOMB},   {"w", ZYDIS_MNEMONIC_VPCOMW},   {"d", ZYDIS_MNEMONIC_VPCOMD},
    {"q", ZYDIS_MNEMONIC_VPCOMQ},   {"ub", ZYDIS_MNEMONIC_VPCOMUB}, {"uw", ZYDIS_MNEMONIC_VPCOMUW},
    {"ud", ZYDIS_MNEMONIC_VPCOMUD}, {"uq", ZYDIS_MNEMONIC_VPCOMUQ},
};
// pclmullqhqdq: the halves of the two operands multiplied.
constexpr NamedValue kClmulHalves[] = {
    {"lqlq", 0x00}, {"hqlq", 0x01}, {"lqhq", 0x10}, {"hqhq", 0x11}};
constexpr Suffix kClmul[] = {{"dq", ZYDIS_MNEMONIC_PCLMULQDQ}};
constexpr Suffix kVexClmul[] = {{"dq", ZYDIS_MNEMONIC_VPCLMULQDQ}};

// Capstone folds the predicate immediate of the compares into the name:
// cmpltps xmm0, xmm1 is cmpps xmm0, xmm1, 1. The SSE compares know only
// the first eight predicates.
constexpr std::int16_t kEvery = INT16_MAX;
constexpr CompareFamily kCompareFamilies[] = {
    {"vcmp", kManualPredicates, kAvxCompares, kEvery},
    {"cmp", kManualPredicates, kSseCompares, 8},
    {"vcmp", kPredicates, kAvxCompares, kEvery},
    {"cmp", kPredicates, kSseCompares, 8},
    {"vpcmp", kIntegerPredicates, kIntegerCompares, kEvery},
    {"vpcmp", kUnsignedOnlyPredicates, kUnsignedCompares, kEvery},
    {"vpcom", kXopPredicates, kXopCompares, kEvery},
    {"pclmul", kClmulHalves, kClmul, kEvery},
    {"vpclmul", kClmulHalves, kVexClmul, kEvery},
};

// A name with an entry of its own.
struct NamedEntry {
  std::string_view name;
  MnemonicInfo info;
};

// Another name for an existing entry.
struct Alias {
  std::string_view name;
  std::string_view existing;
};

// ljmp, lcall, retf: Capstone's names of the far forms.
constexpr NamedEntry kFarNames[] = {
    {"ljmp", {ZYDIS_MNEMONIC_JMP, kFar}},
    {"lcall", {ZYDIS_MNEMONIC_CALL, kFar}},
    {"retf", {ZYDIS_MNEMONIC_RET, kFar}},
};

// Names Capstone 4 prints that the encoder spells differently; sal, ud2b,
// ud0 and fsetpm are encoded by the search's ModRM patch and fixed hand
// forms.
constexpr NamedEntry kSpellings[] = {
    {"sal", {ZYDIS_MNEMONIC_SHL, 0, -1, HandForm::Sal}},
    {"ud2b", {ZYDIS_MNEMONIC_UD1, 0, -1, HandForm::Fixed, {0x0F, 0xB9}}},
    {"ud0", {ZYDIS_MNEMONIC_UD0, 0, -1, HandForm::Fixed, {0x0F, 0xFF}}},
    {"fsetpm", {ZYDIS_MNEMONIC_INVALID, 0, -1, HandForm::Fixed, {0xDB, 0xE4}}},
};
constexpr Alias kSpellingAliases[] = {
    {"pushal", "pushad"},
    {"popal", "popad"},
    {"pushaw", "pusha"},
    {"popaw", "popa"},
    {"xlatb", "xlat"},
    {"wait", "fwait"},
    {"fcompi", "fcomip"},
    {"fucompi", "fucomip"},
    // The padlock instructions and two 3DNow! ones, as objdump prints them too.
    {"xstorerng", "xstore"},
    {"xcryptecb", "xcrypt_ecb"},
    {"xcryptcbc", "xcrypt_cbc"},
    {"xcryptctr", "xcrypt_ctr"},
    {"xcryptcfb", "xcrypt_cfb"},
    {"xcryptofb", "xcrypt_ofb"},
    {"pfrcpit1", "pfcpit1"},
    {"pfrsqrt", "pfsqrt"},
};

void PredicateNames(MnemonicNames& table) {
  for (const CompareFamily& family : kCompareFamilies) {
    for (const auto& [predicate, value] : family.predicates) {
      if (value >= family.below) {
        continue;
      }
      for (const auto& [suffix, mnemonic] : family.suffixes) {
        table.Add(std::string(family.head) + std::string(predicate) + std::string(suffix),
                  {mnemonic, 0, value, HandForm::None});
      }
    }
  }
}

void FarNames(MnemonicNames& table) {
  for (const NamedEntry& entry : kFarNames) {
    table.Add(entry.name, entry.info);
  }
}

void Spellings(MnemonicNames& table) {
  for (const NamedEntry& entry : kSpellings) {
    table.Add(entry.name, entry.info);
  }
  for (const Alias& alias : kSpellingAliases) {
    table.Alias(alias.name, alias.existing);
  }
}

// Capstone 4 repeats the predicate of some compares as a last operand:
// vcmpeqpd k2, zmm2, zmmword ptr [edx], eq. It says nothing more.
void DropPredicateWord(Instruction& out) {
  if (out.info->predicate < 0 || out.operandCount == 0) {
    return;
  }
  const Operand& last = out.operands[out.operandCount - 1];
  if (last.kind != OperandKind::Immediate || last.label.name.empty() || last.value != 0 ||
      last.label.name.size() >= 32 || out.mnemonic.size() >= 32) {
    return;
  }
  char nameBuffer[32];
  char wordBuffer[32];
  const std::string_view name = ToLower(out.mnemonic, nameBuffer);
  const std::string_view word = ToLower(last.label.name, wordBuffer);
  const std::size_t at = name.find("cmp");
  if (at != std::string_view::npos && name.size() == at + 3 + word.size() + 2 &&
      name.substr(at + 3, word.size()) == word) {
    --out.operandCount;
  }
}

constexpr QuirkNames kNameRows[] = {
    {CapstoneQuirk::PredicateNames, PredicateNames},
    {CapstoneQuirk::FarNames, FarNames},
    {CapstoneQuirk::Spellings, Spellings},
};

constexpr QuirkReading kReadings[] = {
    {CapstoneQuirk::RepeatedPredicate, DropPredicateWord},
};

} // namespace

std::span<const QuirkNames> QuirkNameRows() {
  return kNameRows;
}

std::span<const QuirkReading> QuirkReadings() {
  return kReadings;
}

void AddCapstoneNames(MnemonicNames& table) {
  for (const QuirkNames& row : kNameRows) {
    row.add(table);
  }
}

void ReadAsCapstoneMeans(Instruction& parsed) {
  for (const QuirkReading& row : kReadings) {
    row.read(parsed);
  }
}

} // namespace bytesetasm::assembler
