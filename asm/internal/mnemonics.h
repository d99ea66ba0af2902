// Mnemonics as Capstone prints them and as people write them, mapped onto the
// encoder's mnemonics. Names that mean the same instruction (je, jz) share one
// entry, so entries compare by address.
#pragma once

#include <Zydis/Zydis.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

enum MnemonicFlags : std::uint8_t {
  kBranch = 1 << 0,     // takes a relative target: jmp, call, jcc, loop, jecxz
  kShortOnly = 1 << 1,  // only an 8-bit displacement: loop*, jecxz, jcxz
  kFar = 1 << 2,        // ljmp, lcall, retf
  kStringOp = 1 << 3,   // movs*, cmps*, stos*, lods*, scas*, ins*, outs*
  kPopsStack = 1 << 4,  // x87 forms ending in p: Capstone leaves out the st(0) last
  kX87Arith = 1 << 5,   // x87 forms that Capstone prints without st(0) first
  kCommutes = 1 << 6,   // xchg: the two operands may swap
  kImpliedSt1 = 1 << 7, // may be written without operands for st(1): fxch, fcom, faddp, ...
};

// Instructions Zydis does not encode the way Capstone prints them.
enum class HandForm : std::uint8_t {
  None,
  Sal,   // the library's shl with ModRM.reg 6
  Fixed, // the two bytes in `fixed`, no operands: ud2b, ud0, fsetpm
  // NASM's hint_nop0 to hint_nop63: the nop 0F 18 to 0F 1F with the ModRM
  // reg of the number `fixed[0]` (0F 18 + n / 8, reg n % 8).
  HintNop,
};

struct MnemonicInfo {
  ZydisMnemonic zydis = ZYDIS_MNEMONIC_INVALID;
  std::uint8_t flags = 0;
  std::int16_t predicate = -1; // an immediate the name stands for (cmpltps: 1)
  HandForm hand = HandForm::None;
  std::array<std::uint8_t, 2> fixed{};
  // An x87 form that waits first (finit): 9B, then the entry's no-wait
  // instruction (fninit).
  bool wait = false;
};

// Where a quirk's names (parser_quirks.h) go into the table of names.
class MnemonicNames {
public:
  virtual void Add(std::string_view name, const MnemonicInfo& info) = 0;
  // Another name for an existing entry (nothing when there is none).
  virtual void Alias(std::string_view name, std::string_view existing) = 0;

protected:
  ~MnemonicNames() = default;
};

// The entry of a lower-case name, or nullptr.
const MnemonicInfo* FindMnemonic(std::string_view lowerName);

} // namespace bytesetasm::assembler
