#include "asm/internal/mnemonics.h"

#include "asm/internal/parser_quirks.h"
#include "asm/internal/string_hash.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

// The flags of the encoder's mnemonics that have any.
struct MnemonicFlagsRow {
  ZydisMnemonic mnemonic;
  std::uint8_t flags;
};
constexpr MnemonicFlagsRow kMnemonicFlags[] = {
    {ZYDIS_MNEMONIC_FXCH, kX87Arith | kImpliedSt1},
    {ZYDIS_MNEMONIC_FCOM, kX87Arith | kImpliedSt1},
    {ZYDIS_MNEMONIC_FCOMP, kX87Arith | kImpliedSt1},
    {ZYDIS_MNEMONIC_FUCOM, kX87Arith | kImpliedSt1},
    {ZYDIS_MNEMONIC_FUCOMP, kX87Arith | kImpliedSt1},
    {ZYDIS_MNEMONIC_FADDP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_FMULP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_FSUBP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_FSUBRP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_FDIVP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_FDIVRP, kPopsStack | kImpliedSt1},
    {ZYDIS_MNEMONIC_JMP, kBranch},
    {ZYDIS_MNEMONIC_CALL, kBranch},
    {ZYDIS_MNEMONIC_XBEGIN, kBranch},
    {ZYDIS_MNEMONIC_JB, kBranch},
    {ZYDIS_MNEMONIC_JBE, kBranch},
    {ZYDIS_MNEMONIC_JL, kBranch},
    {ZYDIS_MNEMONIC_JLE, kBranch},
    {ZYDIS_MNEMONIC_JNB, kBranch},
    {ZYDIS_MNEMONIC_JNBE, kBranch},
    {ZYDIS_MNEMONIC_JNL, kBranch},
    {ZYDIS_MNEMONIC_JNLE, kBranch},
    {ZYDIS_MNEMONIC_JNO, kBranch},
    {ZYDIS_MNEMONIC_JNP, kBranch},
    {ZYDIS_MNEMONIC_JNS, kBranch},
    {ZYDIS_MNEMONIC_JNZ, kBranch},
    {ZYDIS_MNEMONIC_JO, kBranch},
    {ZYDIS_MNEMONIC_JP, kBranch},
    {ZYDIS_MNEMONIC_JS, kBranch},
    {ZYDIS_MNEMONIC_JZ, kBranch},
    {ZYDIS_MNEMONIC_LOOP, kBranch | kShortOnly},
    {ZYDIS_MNEMONIC_LOOPE, kBranch | kShortOnly},
    {ZYDIS_MNEMONIC_LOOPNE, kBranch | kShortOnly},
    {ZYDIS_MNEMONIC_JECXZ, kBranch | kShortOnly},
    {ZYDIS_MNEMONIC_JCXZ, kBranch | kShortOnly},
    {ZYDIS_MNEMONIC_MOVSB, kStringOp},
    {ZYDIS_MNEMONIC_MOVSW, kStringOp},
    {ZYDIS_MNEMONIC_MOVSD, kStringOp},
    {ZYDIS_MNEMONIC_CMPSB, kStringOp},
    {ZYDIS_MNEMONIC_CMPSW, kStringOp},
    {ZYDIS_MNEMONIC_CMPSD, kStringOp},
    {ZYDIS_MNEMONIC_STOSB, kStringOp},
    {ZYDIS_MNEMONIC_STOSW, kStringOp},
    {ZYDIS_MNEMONIC_STOSD, kStringOp},
    {ZYDIS_MNEMONIC_LODSB, kStringOp},
    {ZYDIS_MNEMONIC_LODSW, kStringOp},
    {ZYDIS_MNEMONIC_LODSD, kStringOp},
    {ZYDIS_MNEMONIC_SCASB, kStringOp},
    {ZYDIS_MNEMONIC_SCASW, kStringOp},
    {ZYDIS_MNEMONIC_SCASD, kStringOp},
    {ZYDIS_MNEMONIC_INSB, kStringOp},
    {ZYDIS_MNEMONIC_INSW, kStringOp},
    {ZYDIS_MNEMONIC_INSD, kStringOp},
    {ZYDIS_MNEMONIC_OUTSB, kStringOp},
    {ZYDIS_MNEMONIC_OUTSW, kStringOp},
    {ZYDIS_MNEMONIC_OUTSD, kStringOp},
    {ZYDIS_MNEMONIC_FADD, kX87Arith},
    {ZYDIS_MNEMONIC_FMUL, kX87Arith},
    {ZYDIS_MNEMONIC_FSUB, kX87Arith},
    {ZYDIS_MNEMONIC_FSUBR, kX87Arith},
    {ZYDIS_MNEMONIC_FDIV, kX87Arith},
    {ZYDIS_MNEMONIC_FDIVR, kX87Arith},
    {ZYDIS_MNEMONIC_FCOMI, kX87Arith},
    {ZYDIS_MNEMONIC_FCOMIP, kX87Arith},
    {ZYDIS_MNEMONIC_FUCOMI, kX87Arith},
    {ZYDIS_MNEMONIC_FUCOMIP, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVB, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVBE, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVE, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVNB, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVNBE, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVNE, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVNU, kX87Arith},
    {ZYDIS_MNEMONIC_FCMOVU, kX87Arith},
    {ZYDIS_MNEMONIC_FSTP, kPopsStack},
    {ZYDIS_MNEMONIC_FST, kPopsStack},
    {ZYDIS_MNEMONIC_FSTPNCE, kPopsStack},
    {ZYDIS_MNEMONIC_XCHG, kCommutes},
};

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

  // A repeated name is redirected to the new entry. The old entry stays in FEntries, and aliases
  // made earlier go on pointing to it.
  void Add(std::string_view name, const MnemonicInfo& info) override {
    FEntries.push_back(info);
    FMap.insert_or_assign(std::string(name), &FEntries.back());
  }

  // If the existing name is not in the table yet, nothing is added and nothing is reported, so the
  // target has to be added first.
  void Alias(std::string_view name, std::string_view existing) override {
    if (const MnemonicInfo* entry = Find(existing)) {
      FMap.insert_or_assign(std::string(name), entry);
    }
  }

private:
  static std::uint8_t FlagsOf(ZydisMnemonic m) {
    const auto row = std::find_if(std::begin(kMnemonicFlags), std::end(kMnemonicFlags),
                                  [m](const MnemonicFlagsRow& r) { return r.mnemonic == m; });
    return row == std::end(kMnemonicFlags) ? 0 : row->flags;
  }

  // Capstone prints je/jne/jae/ja/jge/jg where the encoder says jz/jnz/jnb/
  // jnbe/jnl/jnle; people write either and more (jc, jnae, jpe, ...).
  void AddConditionNames() {
    // Each pair holds the synonym, then the Zydis suffix. With the three heads below, the 14 pairs
    // give 42 names: the pair nae and b under cmov makes cmovnae an alias of cmovb.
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
      // The suffix leaves no trace in the entry: vcvtpd2dqx and vcvtpd2dqy both lead to that of
      // vcvtpd2dq, so the lookup result does not say which width was written.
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
      // All 64 share the NOP mnemonic, so the hand form and the number stored with it are what
      // tell them apart. The loop has to come before the two aliases below, which need hint_nop7
      // and hint_nop6 to exist.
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
        // The entry belongs to the no-wait name, so the flag is set on a copy; set in place, it
        // would make fninit wait as well as finit.
        MnemonicInfo waiting = *entry;
        waiting.wait = true;
        Add(name, waiting);
      }
    }
  }

  // FMap points into this container. A deque does not move its elements when one is added at the
  // end, so those pointers stay valid while the table grows; a vector could leave them dangling.
  std::deque<MnemonicInfo> FEntries;
  // The transparent hash and comparison let Find search by string_view without building a string.
  std::unordered_map<std::string, const MnemonicInfo*, NameHash, std::equal_to<>> FMap;
};

} // namespace

// Null means the name is unknown. The match is exact, so the caller has to lower the case first.
const MnemonicInfo* FindMnemonic(std::string_view lowerName) {
  // Built once, on the first call, and kept until the program exits, so callers may hold on to the
  // returned pointers.
  static const MnemonicTable table;
  return table.Find(lowerName);
}

} // namespace bytesetasm::assembler
