// The instruction model the parser builds and the encoder reads: one line's
// prefixes, mnemonic and operands, with the size words, segments, label
// references and AVX-512 decorations as written.
#pragma once

#include "asm/internal/mnemonics.h"

#include <Zydis/Zydis.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

enum class OperandKind : std::uint8_t { Register, Memory, Immediate, FarPointer };

// Prefix words written in front of the mnemonic.
enum PrefixBits : std::uint16_t {
  kPrefixLock = 1 << 0,
  kPrefixRep = 1 << 1, // rep, repe, repz: all the byte F3
  kPrefixRepne = 1 << 2,
  kPrefixBnd = 1 << 3,
  kPrefixXacquire = 1 << 4,
  kPrefixXrelease = 1 << 5,
  kPrefixNotrack = 1 << 6,
};

// Pseudo-prefixes in braces before the mnemonic ({vex}, {disp32}, ...) and
// GNU as' ".s" suffix: they choose among the encodings of one instruction.
enum EncodingChoiceBits : std::uint8_t {
  kChooseVex = 1 << 0,     // {vex}, {vex2}
  kChooseVex3 = 1 << 1,    // {vex3}: the three-byte VEX prefix
  kChooseEvex = 1 << 2,    // {evex}
  kChooseLoad = 1 << 3,    // {load}: the register-to-register form that loads (8B, 0F 10)
  kChooseStore = 1 << 4,   // {store}: the one that stores (89, 0F 11)
  kChooseDisp8 = 1 << 5,   // {disp8}: a displacement byte even where none is needed
  kChooseDisp32 = 1 << 6,  // {disp32}
  kChooseSwapped = 1 << 7, // mov.s: the other of the load and store forms
};

// A broadcast written as GNU objdump's "DWORD BCST": the element size is
// written, the count follows from the instruction.
inline constexpr std::uint8_t kAnyBroadcast = 0xFF;

// fword: the 16:32 far pointer of jmp, call, lds, ...
inline constexpr std::uint16_t kFarPointerBytes = 6;
// The 16:16 far pointer (NASM's call word far [eax]).
inline constexpr std::uint16_t kFarPointer16Bytes = 4;

struct LabelRef {
  std::string_view name; // empty: no label
  std::uint32_t offset = 0;
};

struct Operand {
  OperandKind kind = OperandKind::Register;
  ZydisRegister reg = ZYDIS_REGISTER_NONE; // Register
  // Memory: `size` in bytes, 0 when no size word was written.
  std::uint16_t size = 0;
  ZydisRegister segment = ZYDIS_REGISTER_NONE;
  ZydisRegister base = ZYDIS_REGISTER_NONE;
  ZydisRegister index = ZYDIS_REGISTER_NONE;
  std::uint8_t scale = 0; // 0 when no index
  // Memory displacement, immediate value or far offset; label value added.
  std::int64_t value = 0;
  std::uint16_t farSegment = 0; // FarPointer
  LabelRef label;
  // Branch width written as "short" (8) or "near" (32) before a target; 0
  // leaves it to the layout.
  std::uint8_t branchWidth = 0;
  // Memory written with NASM's far (call word far [eax]): a far pointer.
  bool far = false;
  // An absolute address in 16 bits (NASM's [word 0x898], objdump's addr16
  // with ds:0x898): 67 and a 16-bit displacement.
  bool address16 = false;
  // An immediate naming a label written with MASM's and GNU as' "offset":
  // the label's address, which a bare label leaves to the dialect.
  bool addressOf = false;
  // AVX-512 decorations.
  ZydisRegister mask = ZYDIS_REGISTER_NONE;
  bool zeroing = false;
  std::uint8_t broadcast = 0; // N of {1toN}, or kAnyBroadcast
  ZydisRoundingMode rounding = ZYDIS_ROUNDING_MODE_INVALID;
  bool sae = false;
  std::uint32_t offset = 0; // byte offset of the operand in the line
};

struct Instruction {
  static constexpr std::size_t kMaxOperands = 5;
  std::uint32_t offset = 0; // byte offset of the first prefix or the mnemonic
  std::uint16_t prefixes = 0;
  std::uint8_t choices = 0; // EncodingChoiceBits
  // 16 for objdump's pushw, callw, iretw, ...: the operand size the suffix
  // gives; 0 when none is written.
  std::uint8_t operandBits = 0;
  // NASM's strict dword 5: the immediate at full width.
  bool strictImmediate = false;
  // ndisasm's wait fadd st1: a wait (9B) in front of the instruction, which
  // is encoded and checked alone.
  bool waitFirst = false;
  // Two blanks after the mnemonic and one after each comma, as the listing
  // writes: xchg  eax, eax is the listing of 87 C0, xchg eax, eax is 90.
  bool listingSpacing = false;
  // Prefixes written as words of their own that the operands do not imply
  // (ds jz, addr16, o16 as NASM and objdump print them): written as they stand
  // in front of the encoding.
  std::array<std::uint8_t, 4> rawPrefixes{};
  std::uint8_t rawPrefixCount = 0;
  std::string_view mnemonic; // as written
  const MnemonicInfo* info = nullptr;
  std::array<Operand, kMaxOperands> operands{};
  std::uint8_t operandCount = 0;
  // {sae} or {rn-sae} written as an operand of its own (after the last one).
  ZydisRoundingMode rounding = ZYDIS_ROUNDING_MODE_INVALID;
  bool sae = false;

  bool HasLabel() const {
    for (std::size_t i = 0; i < operandCount; ++i) {
      if (!operands[i].label.name.empty()) {
        return true;
      }
    }
    return false;
  }
};

enum class StatementKind : std::uint8_t { Empty, Instruction, Data };

// Where the dialects read a spelling differently, the reading the parser
// took, told to the user as a warning.
enum class ReadingKind : std::uint8_t {
  BareLabel,   // mov eax, a: the address (NASM), not the memory (GNU as, MASM)
  LeadingZero, // 0777: decimal (NASM), not octal (GNU as)
  ObjdumpHex,  // jmp 10 <x>: hex, as objdump prints addresses; jmp 10 is decimal
  FullWidth,   // U+3000 and U+FF0C, read as a blank and a comma
  IntThree,    // int 3: CD 03 as written (NASM); GNU as writes CC (int3)
};

struct Reading {
  ReadingKind kind = ReadingKind::BareLabel;
  std::uint32_t offset = 0; // in the line
  std::string_view text;    // the label or the number as written
};

// One line: labels defined in front, then nothing, an instruction, or data.
struct Statement {
  StatementKind kind = StatementKind::Empty;
  std::vector<LabelRef> labels; // any number
  Instruction instruction;
  std::vector<std::uint8_t> data; // db / .byte
  std::vector<Reading> readings;  // in line order
};

} // namespace bytesetasm::assembler
