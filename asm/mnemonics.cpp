#include "asm/mnemonics.h"

#include "asm/string_hash.h"

#include <array>
#include <deque>
#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

class MnemonicTable {
public:
  MnemonicTable() {
    for (int i = ZYDIS_MNEMONIC_INVALID + 1; i <= ZYDIS_MNEMONIC_MAX_VALUE; ++i) {
      const auto mnemonic = static_cast<ZydisMnemonic>(i);
      if (const char* name = ZydisMnemonicGetString(mnemonic)) {
        Add(name, {mnemonic, FlagsOf(mnemonic)});
      }
    }
    AddConditionNames();
    AddPredicateNames();
    AddCapstoneNames();
    AddOtherToolNames();
    AddWaitForms();
  }

  const MnemonicInfo* Find(std::string_view name) const {
    const auto found = FMap.find(name);
    return found == FMap.end() ? nullptr : found->second;
  }

private:
  void Add(std::string_view name, const MnemonicInfo& info) {
    FEntries.push_back(info);
    FMap.insert_or_assign(std::string(name), &FEntries.back());
  }

  // Another name for an existing entry.
  void Alias(std::string_view name, std::string_view existing) {
    if (const MnemonicInfo* entry = Find(existing)) {
      FMap.insert_or_assign(std::string(name), entry);
    }
  }

  static std::uint8_t FlagsOf(ZydisMnemonic m) {
    switch (m) {
    case ZYDIS_MNEMONIC_FXCH:
    case ZYDIS_MNEMONIC_FCOM:
    case ZYDIS_MNEMONIC_FCOMP:
    case ZYDIS_MNEMONIC_FUCOM:
    case ZYDIS_MNEMONIC_FUCOMP:
      return kX87Arith | kImpliedSt1;
    case ZYDIS_MNEMONIC_FADDP:
    case ZYDIS_MNEMONIC_FMULP:
    case ZYDIS_MNEMONIC_FSUBP:
    case ZYDIS_MNEMONIC_FSUBRP:
    case ZYDIS_MNEMONIC_FDIVP:
    case ZYDIS_MNEMONIC_FDIVRP:
      return kPopsStack | kImpliedSt1;
    case ZYDIS_MNEMONIC_JMP:
    case ZYDIS_MNEMONIC_CALL:
    case ZYDIS_MNEMONIC_XBEGIN:
      return kBranch;
    case ZYDIS_MNEMONIC_JB:
    case ZYDIS_MNEMONIC_JBE:
    case ZYDIS_MNEMONIC_JL:
    case ZYDIS_MNEMONIC_JLE:
    case ZYDIS_MNEMONIC_JNB:
    case ZYDIS_MNEMONIC_JNBE:
    case ZYDIS_MNEMONIC_JNL:
    case ZYDIS_MNEMONIC_JNLE:
    case ZYDIS_MNEMONIC_JNO:
    case ZYDIS_MNEMONIC_JNP:
    case ZYDIS_MNEMONIC_JNS:
    case ZYDIS_MNEMONIC_JNZ:
    case ZYDIS_MNEMONIC_JO:
    case ZYDIS_MNEMONIC_JP:
    case ZYDIS_MNEMONIC_JS:
    case ZYDIS_MNEMONIC_JZ:
      return kBranch;
    case ZYDIS_MNEMONIC_LOOP:
    case ZYDIS_MNEMONIC_LOOPE:
    case ZYDIS_MNEMONIC_LOOPNE:
    case ZYDIS_MNEMONIC_JECXZ:
    case ZYDIS_MNEMONIC_JCXZ:
      return kBranch | kShortOnly;
    case ZYDIS_MNEMONIC_MOVSB:
    case ZYDIS_MNEMONIC_MOVSW:
    case ZYDIS_MNEMONIC_MOVSD:
    case ZYDIS_MNEMONIC_CMPSB:
    case ZYDIS_MNEMONIC_CMPSW:
    case ZYDIS_MNEMONIC_CMPSD:
    case ZYDIS_MNEMONIC_STOSB:
    case ZYDIS_MNEMONIC_STOSW:
    case ZYDIS_MNEMONIC_STOSD:
    case ZYDIS_MNEMONIC_LODSB:
    case ZYDIS_MNEMONIC_LODSW:
    case ZYDIS_MNEMONIC_LODSD:
    case ZYDIS_MNEMONIC_SCASB:
    case ZYDIS_MNEMONIC_SCASW:
    case ZYDIS_MNEMONIC_SCASD:
    case ZYDIS_MNEMONIC_INSB:
    case ZYDIS_MNEMONIC_INSW:
    case ZYDIS_MNEMONIC_INSD:
    case ZYDIS_MNEMONIC_OUTSB:
    case ZYDIS_MNEMONIC_OUTSW:
    case ZYDIS_MNEMONIC_OUTSD:
      return kStringOp;
    case ZYDIS_MNEMONIC_FADD:
    case ZYDIS_MNEMONIC_FMUL:
    case ZYDIS_MNEMONIC_FSUB:
    case ZYDIS_MNEMONIC_FSUBR:
    case ZYDIS_MNEMONIC_FDIV:
    case ZYDIS_MNEMONIC_FDIVR:
    case ZYDIS_MNEMONIC_FCOMI:
    case ZYDIS_MNEMONIC_FCOMIP:
    case ZYDIS_MNEMONIC_FUCOMI:
    case ZYDIS_MNEMONIC_FUCOMIP:
    case ZYDIS_MNEMONIC_FCMOVB:
    case ZYDIS_MNEMONIC_FCMOVBE:
    case ZYDIS_MNEMONIC_FCMOVE:
    case ZYDIS_MNEMONIC_FCMOVNB:
    case ZYDIS_MNEMONIC_FCMOVNBE:
    case ZYDIS_MNEMONIC_FCMOVNE:
    case ZYDIS_MNEMONIC_FCMOVNU:
    case ZYDIS_MNEMONIC_FCMOVU:
      return kX87Arith;
    case ZYDIS_MNEMONIC_FSTP:
    case ZYDIS_MNEMONIC_FST:
    case ZYDIS_MNEMONIC_FSTPNCE:
      return kPopsStack;
    case ZYDIS_MNEMONIC_XCHG:
      return kCommutes;
    default:
      return 0;
    }
  }

  // Capstone prints je/jne/jae/ja/jge/jg where the encoder says jz/jnz/jnb/
  // jnbe/jnl/jnle; people write either and more (jc, jnae, jpe, ...).
  void AddConditionNames() {
    static constexpr std::pair<std::string_view, std::string_view> kSynonyms[] = {
        {"e", "z"},   {"ne", "nz"}, {"ae", "nb"}, {"a", "nbe"}, {"ge", "nl"},
        {"g", "nle"}, {"c", "b"},   {"nae", "b"}, {"nc", "nb"}, {"na", "be"},
        {"pe", "p"},  {"po", "np"}, {"nge", "l"}, {"ng", "le"},
    };
    for (std::string_view head : {"j", "set", "cmov"}) {
      for (const auto& [alias, zydisName] : kSynonyms) {
        Alias(std::string(head) + std::string(alias), std::string(head) + std::string(zydisName));
      }
    }
    Alias("loopz", "loope");
    Alias("loopnz", "loopne");
  }

  // Capstone folds the predicate immediate of the compares into the name:
  // cmpltps xmm0, xmm1 is cmpps xmm0, xmm1, 1.
  void AddPredicateNames() {
    static constexpr std::array<std::string_view, 32> kPredicates = {
        "eq",    "lt",     "le",     "unord",    "neq",    "nlt",    "nle",    "ord",
        "eq_uq", "nge",    "ngt",    "false",    "neq_oq", "ge",     "gt",     "true",
        "eq_os", "lt_oq",  "le_oq",  "unord_s",  "neq_us", "nlt_uq", "nle_uq", "ord_s",
        "eq_us", "nge_uq", "ngt_uq", "false_os", "neq_os", "ge_oq",  "gt_oq",  "true_us",
    };
    static constexpr std::pair<std::string_view, ZydisMnemonic> kSse[] = {
        {"ps", ZYDIS_MNEMONIC_CMPPS},
        {"pd", ZYDIS_MNEMONIC_CMPPD},
        {"ss", ZYDIS_MNEMONIC_CMPSS},
        {"sd", ZYDIS_MNEMONIC_CMPSD},
    };
    static constexpr std::pair<std::string_view, ZydisMnemonic> kAvx[] = {
        {"ps", ZYDIS_MNEMONIC_VCMPPS},
        {"pd", ZYDIS_MNEMONIC_VCMPPD},
        {"ss", ZYDIS_MNEMONIC_VCMPSS},
        {"sd", ZYDIS_MNEMONIC_VCMPSD},
    };
    // The manual's full names of those Capstone shortens (eq_oq for eq).
    static constexpr std::pair<std::string_view, std::int16_t> kManualNames[] = {
        {"eq_oq", 0},     {"lt_os", 1},  {"le_os", 2},  {"unord_q", 3},  {"neq_uq", 4},
        {"nlt_us", 5},    {"nle_us", 6}, {"ord_q", 7},  {"nge_us", 9},   {"ngt_us", 10},
        {"false_oq", 11}, {"ge_os", 13}, {"gt_os", 14}, {"true_uq", 15},
    };
    for (const auto& [name, p] : kManualNames) {
      for (const auto& [suffix, mnemonic] : kAvx) {
        Add("vcmp" + std::string(name) + std::string(suffix), {mnemonic, 0, p, HandForm::None});
      }
      if (p < 8) {
        for (const auto& [suffix, mnemonic] : kSse) {
          Add("cmp" + std::string(name) + std::string(suffix), {mnemonic, 0, p, HandForm::None});
        }
      }
    }
    for (std::size_t p = 0; p < kPredicates.size(); ++p) {
      const std::string predicate(kPredicates[p]);
      for (const auto& [suffix, mnemonic] : kAvx) {
        Add("vcmp" + predicate + std::string(suffix),
            {mnemonic, 0, static_cast<std::int16_t>(p), HandForm::None});
      }
      if (p < 8) {
        for (const auto& [suffix, mnemonic] : kSse) {
          Add("cmp" + predicate + std::string(suffix),
              {mnemonic, 0, static_cast<std::int16_t>(p), HandForm::None});
        }
      }
    }
    // AVX-512 integer compares: vpcmpltd k1, zmm0, zmm1 is vpcmpd with 1. The
    // names with eq would clash with the older vpcmpeqd and its kin.
    static constexpr std::pair<std::string_view, std::int16_t> kIntegerPredicates[] = {
        {"lt", 1},  {"le", 2}, {"false", 3}, {"neq", 4},
        {"nlt", 5}, {"ge", 5}, {"nle", 6},   {"true", 7}};
    static constexpr std::pair<std::string_view, ZydisMnemonic> kIntegerCompares[] = {
        {"b", ZYDIS_MNEMONIC_VPCMPB},   {"w", ZYDIS_MNEMONIC_VPCMPW},
        {"d", ZYDIS_MNEMONIC_VPCMPD},   {"q", ZYDIS_MNEMONIC_VPCMPQ},
        {"ub", ZYDIS_MNEMONIC_VPCMPUB}, {"uw", ZYDIS_MNEMONIC_VPCMPUW},
        {"ud", ZYDIS_MNEMONIC_VPCMPUD}, {"uq", ZYDIS_MNEMONIC_VPCMPUQ},
    };
    for (const auto& [predicate, imm] : kIntegerPredicates) {
      for (const auto& [suffix, mnemonic] : kIntegerCompares) {
        Add("vpcmp" + std::string(predicate) + std::string(suffix),
            {mnemonic, 0, imm, HandForm::None});
      }
    }
    // vpcmpequd and vpcmpgtuq (NASM's) are no older instruction's names.
    for (const auto& [suffix, mnemonic] : kIntegerCompares) {
      if (suffix.front() == 'u') {
        Add("vpcmpeq" + std::string(suffix), {mnemonic, 0, 0, HandForm::None});
        Add("vpcmpgt" + std::string(suffix), {mnemonic, 0, 6, HandForm::None});
      }
    }
    // XOP: vpcomltb xmm0, xmm1, xmm2 is vpcomb with 0.
    static constexpr std::pair<std::string_view, std::int16_t> kXopPredicates[] = {
        {"lt", 0}, {"le", 1},  {"gt", 2},    {"ge", 3},
        {"eq", 4}, {"neq", 5}, {"false", 6}, {"true", 7}};
    static constexpr std::pair<std::string_view, ZydisMnemonic> kXopCompares[] = {
        {"b", ZYDIS_MNEMONIC_VPCOMB},   {"w", ZYDIS_MNEMONIC_VPCOMW},
        {"d", ZYDIS_MNEMONIC_VPCOMD},   {"q", ZYDIS_MNEMONIC_VPCOMQ},
        {"ub", ZYDIS_MNEMONIC_VPCOMUB}, {"uw", ZYDIS_MNEMONIC_VPCOMUW},
        {"ud", ZYDIS_MNEMONIC_VPCOMUD}, {"uq", ZYDIS_MNEMONIC_VPCOMUQ},
    };
    for (const auto& [predicate, imm] : kXopPredicates) {
      for (const auto& [suffix, mnemonic] : kXopCompares) {
        Add("vpcom" + std::string(predicate) + std::string(suffix),
            {mnemonic, 0, imm, HandForm::None});
      }
    }
    static constexpr std::pair<std::string_view, std::int16_t> kClmul[] = {
        {"lqlq", 0x00}, {"hqlq", 0x01}, {"lqhq", 0x10}, {"hqhq", 0x11}};
    for (const auto& [halves, imm] : kClmul) {
      Add("pclmul" + std::string(halves) + "dq",
          {ZYDIS_MNEMONIC_PCLMULQDQ, 0, imm, HandForm::None});
      Add("vpclmul" + std::string(halves) + "dq",
          {ZYDIS_MNEMONIC_VPCLMULQDQ, 0, imm, HandForm::None});
    }
  }

  // Names Capstone 4 prints that the encoder spells differently.
  void AddCapstoneNames() {
    Add("ljmp", {ZYDIS_MNEMONIC_JMP, kFar});
    Add("lcall", {ZYDIS_MNEMONIC_CALL, kFar});
    Add("retf", {ZYDIS_MNEMONIC_RET, kFar});
    Add("sal", {ZYDIS_MNEMONIC_SHL, 0, -1, HandForm::Sal});
    Add("ud2b", {ZYDIS_MNEMONIC_UD1, 0, -1, HandForm::Fixed, {0x0F, 0xB9}});
    Add("ud0", {ZYDIS_MNEMONIC_UD0, 0, -1, HandForm::Fixed, {0x0F, 0xFF}});
    Add("fsetpm", {ZYDIS_MNEMONIC_INVALID, 0, -1, HandForm::Fixed, {0xDB, 0xE4}});
    Alias("pushal", "pushad");
    Alias("popal", "popad");
    Alias("pushaw", "pusha");
    Alias("popaw", "popa");
    Alias("xlatb", "xlat");
    Alias("wait", "fwait");
    Alias("fcompi", "fcomip");
    Alias("fucompi", "fucomip");
  }

  // Names other tools print: GNU objdump's and the manual's suffixes for the
  // memory width of conversions (vcvtpd2dqx), Capstone's and objdump's
  // names of the padlock instructions and of two 3DNow! ones.
  void AddOtherToolNames() {
    for (std::string_view name : {"vcvtpd2dq", "vcvtpd2ps", "vcvttpd2dq", "vcvtqq2ps", "vcvtuqq2ps",
                                  "vcvtpd2udq", "vcvttpd2udq"}) {
      Alias(std::string(name) + "x", name);
      Alias(std::string(name) + "y", name);
    }
    Alias("xstorerng", "xstore");
    Alias("xcryptecb", "xcrypt_ecb");
    Alias("xcryptcbc", "xcrypt_cbc");
    Alias("xcryptctr", "xcrypt_ctr");
    Alias("xcryptcfb", "xcrypt_cfb");
    Alias("xcryptofb", "xcrypt_ofb");
    // NASM's names for the 256-bit integer moves and two 3DNow! ones.
    Alias("vmovqqa", "vmovdqa");
    Alias("vmovqqu", "vmovdqu");
    Alias("vmovntqq", "vmovntdq");
    Alias("vldqqu", "vlddqu");
    Alias("pmulhrwa", "pmulhrw");
    Alias("retn", "ret");
    for (int n = 0; n < 64; ++n) {
      Add("hint_nop" + std::to_string(n),
          {ZYDIS_MNEMONIC_NOP, 0, -1, HandForm::HintNop, {static_cast<std::uint8_t>(n)}});
    }
    // In 32-bit code these read nothing: the hints of 0F 18 /7 and /6.
    Alias("prefetchit0", "hint_nop7");
    Alias("prefetchit1", "hint_nop6");
    Alias("pfrcpit1", "pfcpit1");
    Alias("pfrsqrt", "pfsqrt");
  }

  // The x87 control instructions that wait for pending exceptions first
  // (fsetpm stays the no-wait form: Capstone lists DB E4 so).
  void AddWaitForms() {
    Alias("fndisi", "fdisi8087_nop");
    Alias("fneni", "feni8087_nop");
    Alias("fnsetpm", "fsetpm");
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {"finit", "fninit"},        {"fclex", "fnclex"},      {"fstsw", "fnstsw"},
        {"fstcw", "fnstcw"},        {"fstenv", "fnstenv"},    {"fsave", "fnsave"},
        {"fdisi", "fdisi8087_nop"}, {"feni", "feni8087_nop"},
    };
    for (const auto& [name, noWait] : kForms) {
      if (const MnemonicInfo* entry = Find(noWait)) {
        MnemonicInfo waiting = *entry;
        waiting.wait = true;
        Add(name, waiting);
      }
    }
  }

  std::deque<MnemonicInfo> FEntries;
  std::unordered_map<std::string, const MnemonicInfo*, NameHash, std::equal_to<>> FMap;
};

} // namespace

const MnemonicInfo* FindMnemonic(std::string_view lowerName) {
  static const MnemonicTable table;
  return table.Find(lowerName);
}

} // namespace bytesetasm::assembler
