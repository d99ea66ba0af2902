#include "asm/internal/mnemonics.h"

#include "asm/internal/parser_quirks.h"
#include "asm/internal/string_hash.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

class MnemonicTable final : public MnemonicNames {
public:
  MnemonicTable() {
    for (int i = ZYDIS_MNEMONIC_INVALID + 1; i <= ZYDIS_MNEMONIC_MAX_VALUE; ++i) {
      const auto mnemonic = static_cast<ZydisMnemonic>(i);
      if (const char* name = ZydisMnemonicGetString(mnemonic)) {
        Add(name, {mnemonic, FlagsOf(mnemonic)});
      }
    }
    AddConditionNames();
    AddCapstoneNames(*this);
    AddOtherToolNames();
    AddWaitForms();
  }

  const MnemonicInfo* Find(std::string_view name) const {
    const auto found = FMap.find(name);
    return found == FMap.end() ? nullptr : found->second;
  }

  void Add(std::string_view name, const MnemonicInfo& info) override {
    FEntries.push_back(info);
    FMap.insert_or_assign(std::string(name), &FEntries.back());
  }

  void Alias(std::string_view name, std::string_view existing) override {
    if (const MnemonicInfo* entry = Find(existing)) {
      FMap.insert_or_assign(std::string(name), entry);
    }
  }

private:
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

  // Names other tools print: GNU objdump's and the manual's suffixes for the
  // memory width of conversions (vcvtpd2dqx), NASM's names. The names
  // Capstone prints are the quirks' (parser_quirks.h).
  void AddOtherToolNames() {
    for (std::string_view name : {"vcvtpd2dq", "vcvtpd2ps", "vcvttpd2dq", "vcvtqq2ps", "vcvtuqq2ps",
                                  "vcvtpd2udq", "vcvttpd2udq"}) {
      Alias(std::string(name) + "x", name);
      Alias(std::string(name) + "y", name);
    }
    // NASM's names for the 256-bit integer moves and a 3DNow! one.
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
