#include "asm/internal/capstone_quirks.h"

#include "asm/internal/encoding_choices.h"
#include "asm/internal/lower_case.h"
#include "asm/internal/mnemonics.h"
#include "asm/internal/registers.h"
#include "asm/internal/size_words.h"
#include "asm/internal/zydis_decoding.h"

#include <algorithm>
#include <string>

namespace bytesetasm::assembler {

namespace {

// xchg eax, eax and xchg ax, ax: 90 and 66 90, which Capstone prints as nop.
bool IsAccumulatorExchange(const Instruction& in) {
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 &&
         in.operands[0].kind == OperandKind::Register &&
         in.operands[1].kind == OperandKind::Register && in.operands[0].reg == in.operands[1].reg &&
         (in.operands[0].reg == ZYDIS_REGISTER_EAX || in.operands[0].reg == ZYDIS_REGISTER_AX);
}

bool IsTopOfStack(const Operand& op) {
  return op.kind == OperandKind::Register && op.reg == ZYDIS_REGISTER_ST0;
}

bool IsConditionalJump(const MnemonicInfo& info) {
  return (info.flags & (kBranch | kShortOnly)) == kBranch && info.zydis != ZYDIS_MNEMONIC_JMP &&
         info.zydis != ZYDIS_MNEMONIC_CALL && info.zydis != ZYDIS_MNEMONIC_XBEGIN;
}

// ---- The accepting halves, in the order of the table's rows.

// What Capstone 4's text of an instruction it does not know keeps of it.
enum class Kept : std::uint8_t { All, Memory, Nothing };

struct Misprint {
  ZydisMnemonic meant;
  ZydisMnemonic printed;
  Kept kept;
};

// The names it prints for instructions it does not know.
constexpr Misprint kMisprints[] = {
    {ZYDIS_MNEMONIC_BNDMK, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCL, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCU, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCN, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDMOV, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDLDX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDSTX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_CLDEMOTE, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_PTWRITE, ZYDIS_MNEMONIC_XSAVE, Kept::Memory},
    {ZYDIS_MNEMONIC_CLRSSBSY, ZYDIS_MNEMONIC_XSAVEOPT, Kept::Memory},
    {ZYDIS_MNEMONIC_RDPID, ZYDIS_MNEMONIC_RDSEED, Kept::All},
    {ZYDIS_MNEMONIC_VMOVDQU64, ZYDIS_MNEMONIC_VMOVDQU32, Kept::All},
    {ZYDIS_MNEMONIC_UMONITOR, ZYDIS_MNEMONIC_MFENCE, Kept::Nothing},
};

const Misprint* MisprintOf(ZydisMnemonic meant) {
  for (const Misprint& m : kMisprints) {
    if (m.meant == meant) {
      return &m;
    }
  }
  return nullptr;
}

// The bytes are one instruction that Zydis decodes as `mnemonic`.
bool DecodesAs(std::span<const std::uint8_t> bytes, ZydisMnemonic mnemonic) {
  const std::optional<ZydisDecoding> d = DecodeWithZydis(bytes);
  return d && d->insn.length == bytes.size() && d->insn.mnemonic == mnemonic;
}

// Capstone's text of an instruction it does not know (bndmk bnd1, [ebp] as
// nop dword ptr [ebp]) stands for the written one where it keeps what was
// written; it cannot tell the bytes from others', so they must also decode
// as the written instruction in Zydis.
std::optional<bool> AcceptMisprintMeaning(Comparison& c) {
  const Misprint* m = MisprintOf(c.written.info->zydis);
  if (m == nullptr) {
    return std::nullopt;
  }
  if (!c.bytes.empty() && !DecodesAs(c.bytes, c.written.info->zydis)) {
    return false;
  }
  const Instruction& written = c.written;
  const Instruction& decoded = *c.decoded;
  if (decoded.info->zydis != m->printed || decoded.info->hand != HandForm::None) {
    return std::nullopt;
  }
  Instruction meant = decoded;
  meant.info = written.info;
  switch (m->kept) {
  case Kept::All:
    break;
  case Kept::Memory: {
    // Only the memory operand is printed (nop dword ptr [ebp] for bndmk
    // bnd1, [ebp]), with a size of Capstone's own.
    if (decoded.operandCount != 1 || decoded.operands[0].kind != OperandKind::Memory) {
      return false;
    }
    meant.operandCount = written.operandCount;
    bool memory = false;
    for (std::size_t i = 0; i < written.operandCount; ++i) {
      meant.operands[i] = written.operands[i];
      if (written.operands[i].kind == OperandKind::Memory) {
        if (memory) {
          return false;
        }
        memory = true;
        meant.operands[i] = decoded.operands[0];
        meant.operands[i].size = written.operands[i].size;
      }
    }
    if (!memory) {
      return false;
    }
    break;
  }
  case Kept::Nothing:
    if (decoded.operandCount != 0) {
      return false;
    }
    meant.operandCount = written.operandCount;
    std::copy(written.operands.begin(), written.operands.begin() + written.operandCount,
              meant.operands.begin());
    break;
  }
  c.Mean(meant);
  return std::nullopt;
}

// Capstone's names for the hint nops 0F 18 to 0F 1F with a memory operand.
bool IsHintNopName(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_NOP || mnemonic == ZYDIS_MNEMONIC_PREFETCHNTA ||
         mnemonic == ZYDIS_MNEMONIC_PREFETCHT0 || mnemonic == ZYDIS_MNEMONIC_PREFETCHT1 ||
         mnemonic == ZYDIS_MNEMONIC_PREFETCHT2;
}

// NASM's hint_nop22 dword [eax] is printed nop dword ptr [eax], hint_nop0
// word [eax] prefetchnta byte ptr [eax]: the encoding is written from the
// number (HintNopByNumber), the text can only say where the operand is.
std::optional<bool> AcceptHintNopMeaning(Comparison& c) {
  const Instruction& written = c.written;
  const Instruction& decoded = *c.decoded;
  if (written.info->hand != HandForm::HintNop) {
    return std::nullopt;
  }
  if (!IsHintNopName(decoded.info->zydis) || decoded.operandCount != 1 ||
      written.operandCount != 1 || decoded.operands[0].kind != OperandKind::Memory) {
    return false;
  }
  Instruction meant = decoded;
  meant.info = written.info;
  meant.operands[0].size = written.operands[0].size;
  c.Mean(meant);
  return std::nullopt;
}

bool PrintsBroadcastAsVector(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_VEXP2PS || mnemonic == ZYDIS_MNEMONIC_VEXP2PD ||
         mnemonic == ZYDIS_MNEMONIC_VRCP28PS || mnemonic == ZYDIS_MNEMONIC_VRCP28PD ||
         mnemonic == ZYDIS_MNEMONIC_VRSQRT28PS || mnemonic == ZYDIS_MNEMONIC_VRSQRT28PD;
}

// Capstone 4 prints the broadcasts of vexp2ps, vexp2pd, vrcp28ps, vrcp28pd,
// vrsqrt28ps and vrsqrt28pd as the whole vector (vexp2ps  zmm6, zmmword
// ptr [eax]): the broadcast written is the bytes' when they read one
// element.
std::optional<bool> AcceptBroadcastMeaning(Comparison& c) {
  if (!PrintsBroadcastAsVector(c.decoded->info->zydis) || c.realSize == 0) {
    return std::nullopt;
  }
  Instruction meant = *c.decoded;
  for (std::size_t i = 0; i < meant.operandCount && i < c.written.operandCount; ++i) {
    Operand& op = meant.operands[i];
    const Operand& w = c.written.operands[i];
    if (op.kind == OperandKind::Memory && op.broadcast == 0 && w.broadcast != 0 &&
        (w.size == c.realSize || w.size == 0) && c.realSize < op.size) {
      op.broadcast = w.broadcast;
      op.size = c.realSize;
    }
  }
  c.Mean(meant);
  return std::nullopt;
}

// vpmovm2b, vpmovm2w, vpmovm2d and vpmovm2q are printed with the numbers of
// their two registers swapped (vpmovm2q zmm5, k6 for the bytes of
// vpmovm2q zmm6, k5).
bool PrintsRegisterNumbersSwapped(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_VPMOVM2B || mnemonic == ZYDIS_MNEMONIC_VPMOVM2W ||
         mnemonic == ZYDIS_MNEMONIC_VPMOVM2D || mnemonic == ZYDIS_MNEMONIC_VPMOVM2Q;
}

// Each register takes the other's number and keeps its class.
void SwapRegisterNumbers(ZydisRegister& a, ZydisRegister& b) {
  const auto idA = static_cast<ZyanU8>(ZydisRegisterGetId(a));
  const auto idB = static_cast<ZyanU8>(ZydisRegisterGetId(b));
  a = ZydisRegisterEncode(ZydisRegisterGetClass(a), idB);
  b = ZydisRegisterEncode(ZydisRegisterGetClass(b), idA);
}

// The instruction the swapped text stands for.
std::optional<bool> AcceptRegisterNumbersMeaning(Comparison& c) {
  const Instruction& decoded = *c.decoded;
  if (!PrintsRegisterNumbersSwapped(decoded.info->zydis) || decoded.operandCount != 2 ||
      decoded.operands[0].kind != OperandKind::Register ||
      decoded.operands[1].kind != OperandKind::Register) {
    return std::nullopt;
  }
  Instruction meant = decoded;
  SwapRegisterNumbers(meant.operands[0].reg, meant.operands[1].reg);
  c.Mean(meant);
  return std::nullopt;
}

std::optional<bool> AcceptAccumulatorNop(Comparison& c) {
  if (!IsAccumulatorExchange(c.written) || c.decoded->info->zydis != ZYDIS_MNEMONIC_NOP ||
      c.decoded->operandCount != 0) {
    return std::nullopt;
  }
  return c.written.prefixes == c.decoded->prefixes ||
         AcceptedAt(AcceptStage::Prefixes, c).value_or(false);
}

// Capstone 4 prints bnd in front of a short conditional jump but not in
// front of a near one (F2 0F 8x).
std::optional<bool> AcceptBndBeforeNearJump(Comparison& c) {
  if (IsConditionalJump(*c.written.info) &&
      (c.written.prefixes & ~kPrefixBnd) == c.decoded->prefixes) {
    return true;
  }
  return std::nullopt;
}

// Capstone leaves out rep and repne where they do nothing (rep ret),
// xacquire and xrelease on some moves, and notrack, which it prints as ds:
// on the memory operand (AcceptNotrackSegment); the encoder writes every
// prefix word, so a written one Capstone does not print is there. F2 is
// repne or bnd.
std::optional<bool> AcceptUnprintedPrefixes(Comparison& c) {
  constexpr std::uint16_t kUnprinted =
      kPrefixRep | kPrefixRepne | kPrefixXacquire | kPrefixXrelease | kPrefixNotrack;
  std::uint16_t w = c.written.prefixes;
  if ((w & kPrefixRepne) != 0 && (c.decoded->prefixes & kPrefixBnd) != 0) {
    w = static_cast<std::uint16_t>((w & ~kPrefixRepne) | kPrefixBnd);
  }
  return (c.decoded->prefixes & ~w) == 0 && ((w & ~c.decoded->prefixes) & ~kUnprinted) == 0;
}

// cmpps xmm0, xmm1, 1 is printed cmpltps xmm0, xmm1: the predicate in the
// name is the written immediate. pclmullqhqdq is printed pclmulqdq ...,
// 0x10; vcmpneq_uqsd is printed vcmpneqsd: names for the same predicate.
std::optional<bool> AcceptPredicateNames(Comparison& c) {
  const MnemonicInfo& w = *c.written.info;
  const MnemonicInfo& d = *c.decoded->info;
  if (w.zydis != d.zydis) {
    return std::nullopt;
  }
  if (w.predicate < 0 && d.predicate >= 0) {
    c.AddImmediate(c.decodedOperands, d.predicate);
    return true;
  }
  if (w.predicate >= 0 && d.hand == HandForm::None &&
      (d.predicate < 0 || d.predicate == w.predicate)) {
    if (d.predicate < 0) {
      c.AddImmediate(c.writtenOperands, w.predicate);
    }
    return true;
  }
  return std::nullopt;
}

// jmp 0x10:0x20 is printed ljmp 0x10:0x20, call fword ptr [eax] lcall [eax].
std::optional<bool> AcceptFarNames(Comparison& c) {
  const std::span<const Operand> w = c.writtenOperands;
  const bool farOperand =
      w.size() == 1 && (w.front().kind == OperandKind::FarPointer ||
                        (w.front().kind == OperandKind::Memory &&
                         (w.front().size == kFarPointerBytes || w.front().far)));
  if ((c.decoded->info->flags & kFar) != 0 && c.written.info->zydis == c.decoded->info->zydis &&
      farOperand) {
    return true;
  }
  return std::nullopt;
}

// finit checked as the fninit after its wait (ListedInstruction).
std::optional<bool> AcceptWaitForms(Comparison& c) {
  if (c.written.info->wait && !c.decoded->info->wait &&
      c.written.info->zydis == c.decoded->info->zydis &&
      c.written.info->hand == c.decoded->info->hand) {
    return true;
  }
  return std::nullopt;
}

// stosd for stosd dword ptr es:[edi], eax.
std::optional<bool> AcceptStringOperands(Comparison& c) {
  if (c.writtenOperands.empty() && (c.written.info->flags & kStringOp) != 0) {
    return true;
  }
  return std::nullopt;
}

// fxch for fxch st(1), faddp for faddp st(1); Capstone prints fadd st(0),
// st(1) as fadd st(1), faddp st(1), st(0) as faddp st(1).
std::optional<bool> AcceptStackForms(Comparison& c) {
  std::span<const Operand>& w = c.writtenOperands;
  const std::span<const Operand> d = c.decodedOperands;
  if (w.empty() && (c.written.info->flags & kImpliedSt1) != 0) {
    return !d.empty() && d.front().kind == OperandKind::Register &&
           d.front().reg == ZYDIS_REGISTER_ST1 &&
           (d.size() == 1 || (d.size() == 2 && IsTopOfStack(d.back())));
  }
  if (w.size() == d.size() + 1) {
    if ((c.written.info->flags & kX87Arith) != 0 && IsTopOfStack(w.front())) {
      w = w.subspan(1);
    } else if ((c.written.info->flags & kPopsStack) != 0 && IsTopOfStack(w.back())) {
      w = w.first(w.size() - 1);
    }
  }
  return std::nullopt;
}

// A size word may give the size the instruction really reads where Capstone
// 4 prints another (vcomisd xmm1, qword ptr [edx], which it prints with
// xmmword).
std::optional<bool> AcceptRealSize(Comparison& c) {
  return c.writtenOperand->size == c.realSize;
}

// notrack jmp [eax] is printed jmp dword ptr ds:[eax].
std::optional<bool> AcceptNotrackSegment(Comparison& c) {
  return (c.written.prefixes & kPrefixNotrack) != 0 &&
         c.writtenOperand->segment == ZYDIS_REGISTER_NONE &&
         c.decodedOperand->segment == ZYDIS_REGISTER_DS;
}

// Capstone 4 prints the vector index of some gathers and scatters as the
// general register of the same number (edi for zmm7).
std::optional<bool> AcceptGeneralIndex(Comparison& c) {
  const ZydisRegister written = c.writtenOperand->index;
  const ZydisRegister decoded = c.decodedOperand->index;
  return IsVectorRegister(written) && ZydisRegisterGetClass(decoded) == ZYDIS_REGCLASS_GPR32 &&
         ZydisRegisterGetId(written) == ZydisRegisterGetId(decoded);
}

// xchg al, [ecx] is printed xchg byte ptr [ecx], al: the decoded operands
// compared the other way round.
std::optional<bool> AcceptSwapped(Comparison& c) {
  if ((c.written.info->flags & kCommutes) == 0 || c.writtenOperands.size() != 2 ||
      c.decodedOperands.size() != 2) {
    return std::nullopt;
  }
  c.SwapDecodedPair();
  return true;
}

// ---- The reading halves: what the parser and the verifier make of
// Capstone's words.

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

// Token `i` is a ptr with no size word in front.
bool IsBarePtr(std::span<const Token> tokens, std::size_t i) {
  const Token& token = tokens[i];
  return token.kind == TokenKind::Word && token.text == "ptr" &&
         (i == 0 || tokens[i - 1].kind != TokenKind::Word || !SizeWordBytes(tokens[i - 1].text));
}

// xsave  ptr [ebx]: Capstone 4 prints a ptr without a size word, which a
// line need not write.
std::size_t BarePtr(std::span<const Token> written, std::size_t w, std::span<const Token> printed,
                    std::size_t d) {
  return IsBarePtr(printed, d) && !IsBarePtr(written, w) ? 1 : 0;
}

// ---- The hand encodings.

bool IsStackRegister(const Operand& op) {
  return op.kind == OperandKind::Register && op.reg >= ZYDIS_REGISTER_ST0 &&
         op.reg <= ZYDIS_REGISTER_ST7;
}

std::uint8_t StackIndex(const Operand& op) {
  return static_cast<std::uint8_t>(op.reg - ZYDIS_REGISTER_ST0);
}

// xchg r, r in the 86/87 form with the first operand in ModRM.rm, as Capstone
// prints it; the library prefers 90+r for eax, which Capstone prints the other
// way round.
bool ExchangeRegisterBytes(const Operand& first, const Operand& second, ByteString& out) {
  for (const ZydisRegisterClass regClass :
       {ZYDIS_REGCLASS_GPR8, ZYDIS_REGCLASS_GPR16, ZYDIS_REGCLASS_GPR32}) {
    if (IsRegisterOf(first, regClass) && IsRegisterOf(second, regClass)) {
      if (regClass == ZYDIS_REGCLASS_GPR16) {
        out.Append(0x66);
      }
      out.Append(regClass == ZYDIS_REGCLASS_GPR8 ? 0x86 : 0x87);
      out.Append(RegisterModRm(second.reg, first.reg));
      return true;
    }
  }
  return false;
}

// ModRM.reg of the DC st(i), st(0) forms as Capstone names them.
int StackArithmeticReg(ZydisMnemonic mnemonic) {
  switch (mnemonic) {
  case ZYDIS_MNEMONIC_FADD:
    return 0;
  case ZYDIS_MNEMONIC_FMUL:
    return 1;
  case ZYDIS_MNEMONIC_FSUBR:
    return 4;
  case ZYDIS_MNEMONIC_FSUB:
    return 5;
  case ZYDIS_MNEMONIC_FDIVR:
    return 6;
  case ZYDIS_MNEMONIC_FDIV:
    return 7;
  default:
    return -1;
  }
}

// The x87 alias opcodes Capstone prints with st(0) written out.
bool StackAliasBytes(ZydisMnemonic mnemonic, const Operand& first, const Operand& second,
                     ByteString& out) {
  if (!IsStackRegister(first) || !IsStackRegister(second)) {
    return false;
  }
  const bool fromTop = first.reg == ZYDIS_REGISTER_ST0;
  const bool toTop = second.reg == ZYDIS_REGISTER_ST0;
  std::uint8_t opcode = 0;
  std::uint8_t modrm = 0;
  if (mnemonic == ZYDIS_MNEMONIC_FCOM && fromTop) {
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xD0 + StackIndex(second));
  } else if (mnemonic == ZYDIS_MNEMONIC_FCOMP && fromTop) {
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xD8 + StackIndex(second));
  } else if (mnemonic == ZYDIS_MNEMONIC_FXCH && fromTop) {
    opcode = 0xDD, modrm = static_cast<std::uint8_t>(0xC8 + StackIndex(second));
  } else if (fromTop && toTop && StackArithmeticReg(mnemonic) >= 0) {
    // fadd st(0), st(0) in the DC form, which the library writes as D8 C0,
    // printed fadd st(0).
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xC0 | (StackArithmeticReg(mnemonic) << 3));
  } else if (mnemonic == ZYDIS_MNEMONIC_FSTP && toTop) {
    opcode = 0xDF, modrm = static_cast<std::uint8_t>(0xD0 + StackIndex(first));
  } else if (mnemonic == ZYDIS_MNEMONIC_FSTPNCE && toTop) {
    opcode = 0xD9, modrm = static_cast<std::uint8_t>(0xD8 + StackIndex(first));
  } else {
    return false;
  }
  out.Append(opcode);
  out.Append(modrm);
  return true;
}

// The reserved nops with register operands, in the forms Capstone 4 reads:
// nop ebp is 0F 18 /4, nop ebp, eax is 0F 19 /r (the library writes 0F 1F,
// which Capstone does not decode with a register).
bool ReservedNopBytes(const Instruction& in, ByteString& out) {
  const auto general = [](const Operand& op, unsigned bits) {
    return op.kind == OperandKind::Register &&
           ZydisRegisterGetClass(op.reg) ==
               (bits == 16 ? ZYDIS_REGCLASS_GPR16 : ZYDIS_REGCLASS_GPR32);
  };
  for (const unsigned bits : {32u, 16u}) {
    const bool one = in.operandCount == 1 && general(in.operands[0], bits);
    const bool two =
        in.operandCount == 2 && general(in.operands[0], bits) && general(in.operands[1], bits);
    if (!one && !two) {
      continue;
    }
    if (bits == 16) {
      out.Append(0x66);
    }
    out.Append(0x0F);
    out.Append(one ? 0x18 : 0x19);
    const auto rm = static_cast<std::uint8_t>(ZydisRegisterGetId(in.operands[0].reg));
    const auto reg = static_cast<std::uint8_t>(one ? 4 : ZydisRegisterGetId(in.operands[1].reg));
    out.Append(static_cast<std::uint8_t>(0xC0 | (reg << 3) | rm));
    return true;
  }
  return false;
}

// Capstone leaves out the usual base 10 of aad and aam.
bool AadAamBytes(const Instruction& in, ByteString& out) {
  out.size = 0;
  if (in.operandCount != 0 ||
      (in.info->zydis != ZYDIS_MNEMONIC_AAD && in.info->zydis != ZYDIS_MNEMONIC_AAM)) {
    return false;
  }
  out.Append(in.info->zydis == ZYDIS_MNEMONIC_AAD ? 0xD5 : 0xD4);
  out.Append(0x0A);
  return true;
}

bool ReservedNopForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.info->zydis == ZYDIS_MNEMONIC_NOP && in.prefixes == 0 && ReservedNopBytes(in, out);
}

bool RegisterExchangeForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 && in.prefixes == 0 &&
         ExchangeRegisterBytes(in.operands[0], in.operands[1], out);
}

bool StackAliasForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.operandCount == 2 && in.prefixes == 0 &&
         StackAliasBytes(in.info->zydis, in.operands[0], in.operands[1], out);
}

// ---- The names.

// Capstone folds the predicate immediate of the compares into the name:
// cmpltps xmm0, xmm1 is cmpps xmm0, xmm1, 1.
void PredicateNames(MnemonicNames& table) {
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
      table.Add("vcmp" + std::string(name) + std::string(suffix), {mnemonic, 0, p, HandForm::None});
    }
    if (p < 8) {
      for (const auto& [suffix, mnemonic] : kSse) {
        table.Add("cmp" + std::string(name) + std::string(suffix),
                  {mnemonic, 0, p, HandForm::None});
      }
    }
  }
  for (std::size_t p = 0; p < kPredicates.size(); ++p) {
    const std::string predicate(kPredicates[p]);
    for (const auto& [suffix, mnemonic] : kAvx) {
      table.Add("vcmp" + predicate + std::string(suffix),
                {mnemonic, 0, static_cast<std::int16_t>(p), HandForm::None});
    }
    if (p < 8) {
      for (const auto& [suffix, mnemonic] : kSse) {
        table.Add("cmp" + predicate + std::string(suffix),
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
      table.Add("vpcmp" + std::string(predicate) + std::string(suffix),
                {mnemonic, 0, imm, HandForm::None});
    }
  }
  // vpcmpequd and vpcmpgtuq (NASM's) are no older instruction's names.
  for (const auto& [suffix, mnemonic] : kIntegerCompares) {
    if (suffix.front() == 'u') {
      table.Add("vpcmpeq" + std::string(suffix), {mnemonic, 0, 0, HandForm::None});
      table.Add("vpcmpgt" + std::string(suffix), {mnemonic, 0, 6, HandForm::None});
    }
  }
  // XOP: vpcomltb xmm0, xmm1, xmm2 is vpcomb with 0.
  static constexpr std::pair<std::string_view, std::int16_t> kXopPredicates[] = {
      {"lt", 0}, {"le", 1}, {"gt", 2}, {"ge", 3}, {"eq", 4}, {"neq", 5}, {"false", 6}, {"true", 7}};
  static constexpr std::pair<std::string_view, ZydisMnemonic> kXopCompares[] = {
      {"b", ZYDIS_MNEMONIC_VPCOMB},   {"w", ZYDIS_MNEMONIC_VPCOMW},
      {"d", ZYDIS_MNEMONIC_VPCOMD},   {"q", ZYDIS_MNEMONIC_VPCOMQ},
      {"ub", ZYDIS_MNEMONIC_VPCOMUB}, {"uw", ZYDIS_MNEMONIC_VPCOMUW},
      {"ud", ZYDIS_MNEMONIC_VPCOMUD}, {"uq", ZYDIS_MNEMONIC_VPCOMUQ},
  };
  for (const auto& [predicate, imm] : kXopPredicates) {
    for (const auto& [suffix, mnemonic] : kXopCompares) {
      table.Add("vpcom" + std::string(predicate) + std::string(suffix),
                {mnemonic, 0, imm, HandForm::None});
    }
  }
  static constexpr std::pair<std::string_view, std::int16_t> kClmul[] = {
      {"lqlq", 0x00}, {"hqlq", 0x01}, {"lqhq", 0x10}, {"hqhq", 0x11}};
  for (const auto& [halves, imm] : kClmul) {
    table.Add("pclmul" + std::string(halves) + "dq",
              {ZYDIS_MNEMONIC_PCLMULQDQ, 0, imm, HandForm::None});
    table.Add("vpclmul" + std::string(halves) + "dq",
              {ZYDIS_MNEMONIC_VPCLMULQDQ, 0, imm, HandForm::None});
  }
}

// ljmp, lcall, retf: Capstone's names of the far forms.
void FarNames(MnemonicNames& table) {
  table.Add("ljmp", {ZYDIS_MNEMONIC_JMP, kFar});
  table.Add("lcall", {ZYDIS_MNEMONIC_CALL, kFar});
  table.Add("retf", {ZYDIS_MNEMONIC_RET, kFar});
}

// Names Capstone 4 prints that the encoder spells differently.
void CapstoneSpellings(MnemonicNames& table) {
  table.Add("sal", {ZYDIS_MNEMONIC_SHL, 0, -1, HandForm::Sal});
  table.Add("ud2b", {ZYDIS_MNEMONIC_UD1, 0, -1, HandForm::Fixed, {0x0F, 0xB9}});
  table.Add("ud0", {ZYDIS_MNEMONIC_UD0, 0, -1, HandForm::Fixed, {0x0F, 0xFF}});
  table.Add("fsetpm", {ZYDIS_MNEMONIC_INVALID, 0, -1, HandForm::Fixed, {0xDB, 0xE4}});
  table.Alias("pushal", "pushad");
  table.Alias("popal", "popad");
  table.Alias("pushaw", "pusha");
  table.Alias("popaw", "popa");
  table.Alias("xlatb", "xlat");
  table.Alias("wait", "fwait");
  table.Alias("fcompi", "fcomip");
  table.Alias("fucompi", "fucomip");
  // The padlock instructions and two 3DNow! ones, as objdump prints them too.
  table.Alias("xstorerng", "xstore");
  table.Alias("xcryptecb", "xcrypt_ecb");
  table.Alias("xcryptcbc", "xcrypt_cbc");
  table.Alias("xcryptctr", "xcrypt_ctr");
  table.Alias("xcryptcfb", "xcrypt_cfb");
  table.Alias("xcryptofb", "xcrypt_ofb");
  table.Alias("pfrcpit1", "pfcpit1");
  table.Alias("pfrsqrt", "pfsqrt");
}

} // namespace

// ---- The encoding halves.

// NASM's hint_nopN: the nop the library wrote in the hint form of its
// number, offered past the canonical nop fix, which would undo it.
FixOutcome HintNopByNumber(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  if (s.in.info->hand != HandForm::HintNop) {
    return FixOutcome::GoOn;
  }
  ByteString hinted;
  return HintNop(candidate.View(), s.in.info->fixed[0], hinted) && s.Offer(hinted, next + 1)
             ? FixOutcome::Taken
             : FixOutcome::Stop;
}

std::optional<EncodeResult> AadAamWithoutBase(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(AadAamBytes));
}

std::optional<EncodeResult> ReservedNops(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(ReservedNopForm));
}

std::optional<EncodeResult> RegisterExchange(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(RegisterExchangeForm));
}

std::optional<EncodeResult> StackAliases(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(StackAliasForm));
}

// Capstone 4 misreads some prefix orders the library writes (66 after F2
// in crc32, F0 before F2 with xacquire): the others.
FixOutcome PrefixOrders(EncodingSearch& s, const ByteString& encoded, std::size_t /*next*/) {
  const std::size_t prefixes = LegacyPrefixCount(encoded.View());
  if (prefixes < 2 || prefixes > 4) {
    return FixOutcome::GoOn;
  }
  ByteString reordered = encoded;
  auto first = reordered.bytes.begin();
  auto last = first + static_cast<std::ptrdiff_t>(prefixes);
  std::sort(first, last);
  do {
    if (!std::equal(first, last, encoded.bytes.begin()) && s.sink.Offer(reordered.View())) {
      return FixOutcome::Taken;
    }
  } while (std::next_permutation(first, last));
  return FixOutcome::GoOn;
}

// Capstone 4 prints 66 F3 89 01 (xrelease mov word ptr [ecx], ax) as
// mov dword ptr [ecx], ax: a line saying so is those bytes.
FixOutcome RepeatAfterOperandSize(EncodingSearch& s, const ByteString& encoded,
                                  std::size_t /*next*/) {
  const std::size_t prefixes = LegacyPrefixCount(encoded.View());
  const auto begin = encoded.bytes.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(prefixes);
  const auto at = std::find(begin, end, 0x66);
  if (at == end || std::find(begin, end, 0xF2) != end || std::find(begin, end, 0xF3) != end ||
      encoded.size + 1 > encoded.bytes.size()) {
    return FixOutcome::GoOn;
  }
  for (const std::uint8_t repeat : {std::uint8_t{0xF3}, std::uint8_t{0xF2}}) {
    ByteString with;
    with.size = 0;
    for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(encoded.size); ++it) {
      with.bytes[with.size++] = *it;
      if (it == at) {
        with.bytes[with.size++] = repeat;
      }
    }
    if (s.sink.Offer(with.View())) {
      return FixOutcome::Taken;
    }
  }
  return FixOutcome::GoOn;
}

// mov eax, [0x10] in the ModRM form (8B 05) instead of A1, which Capstone
// prints alike but misreads with some prefixes; it goes through the fixes
// again.
FixOutcome ModRmFormOfDirectMove(EncodingSearch& s, const ByteString& encoded,
                                 std::size_t /*next*/) {
  const std::size_t at = LegacyPrefixCount(encoded.View());
  if (at + 5 != encoded.size || encoded.bytes[at] < 0xA0 || encoded.bytes[at] > 0xA3) {
    return FixOutcome::GoOn;
  }
  ByteString out;
  static constexpr std::uint8_t kModRmOpcodes[] = {0x8A, 0x8B, 0x88, 0x89};
  out.size = 0;
  for (std::size_t i = 0; i < encoded.size; ++i) {
    if (i == at) {
      out.bytes[out.size++] = kModRmOpcodes[encoded.bytes[at] - 0xA0];
      out.bytes[out.size++] = 0x05; // eax/al, [disp32]
    } else {
      out.bytes[out.size++] = encoded.bytes[i];
    }
  }
  return TakenOrGoOn(s.Offer(out));
}

// Capstone 4 scales some compressed EVEX displacements wrongly; the 32-bit
// displacement it reads as written.
FixOutcome FullEvexDisplacement(EncodingSearch& s, const ByteString& encoded,
                                std::size_t /*next*/) {
  const std::size_t at = LegacyPrefixCount(encoded.View());
  ByteString full;
  return TakenOrGoOn(
      at < encoded.size && encoded.bytes[at] == 0x62 && (s.in.choices & kChooseDisp8) == 0 &&
      ApplyEncodingChoices(encoded.View(), kChooseDisp32, full) && s.sink.Offer(full.View()));
}

// vpmovm2q zmm5, k6 is Capstone 4's text for the bytes of vpmovm2q zmm6, k5;
// a line written so, as the listing writes it, is those bytes (the manual's
// meaning was tried first).
std::optional<EncodeResult> RegisterNumbersSwapped(EncodingSearch& s) {
  if (!PrintsRegisterNumbersSwapped(s.in.info->zydis) || s.request.operand_count != 2 ||
      s.request.operands[0].type != ZYDIS_OPERAND_TYPE_REGISTER ||
      s.request.operands[1].type != ZYDIS_OPERAND_TYPE_REGISTER) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  SwapRegisterNumbers(r.operands[0].reg.value, r.operands[1].reg.value);
  return TakenIf(s.Encode(r));
}

// xchg eax, eax as other assemblers write it: 90 (66 90 for ax), which
// Capstone lists as nop. The listing's own xchg  eax, eax is 87 C0.
std::optional<EncodeResult> AccumulatorExchange(EncodingSearch& s) {
  if (!IsAccumulatorExchange(s.in) || s.in.listingSpacing) {
    return std::nullopt;
  }
  ByteString nop;
  nop.size = 0;
  if (s.in.operands[0].reg == ZYDIS_REGISTER_AX) {
    nop.bytes[nop.size++] = 0x66;
  }
  nop.bytes[nop.size++] = 0x90;
  return TakenIf(s.WithPrepend(nop) && s.sink.Offer(nop.View()));
}

// The library writes xchg eax, edi as 87 F8 and xchg edi, eax as 97, which
// Capstone prints as xchg eax, edi: the operands swapped come first, so that
// both give the bytes compilers write.
std::optional<EncodeResult> SwappedOperands(EncodingSearch& s) {
  if ((s.in.info->flags & kCommutes) == 0 || s.request.operand_count != 2) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  std::swap(r.operands[0], r.operands[1]);
  // xchg eax, [ebx]: the register gives the memory's size.
  if (r.operands[0].type == ZYDIS_OPERAND_TYPE_MEMORY && r.operands[0].mem.size == 0 &&
      r.operands[1].type == ZYDIS_OPERAND_TYPE_REGISTER) {
    r.operands[0].mem.size = static_cast<ZyanU16>(RegisterBits(r.operands[1].reg.value) / 8);
  }
  return TakenIf(s.Encode(r));
}

// Capstone leaves st(0) out of some x87 forms: fadd st(1) is fadd st(0),
// st(1); faddp st(1) is faddp st(1), st(0). Written without operands,
// fxch, fcom, faddp and their kin mean st(1).
std::optional<EncodeResult> StackForms(EncodingSearch& s) {
  const bool arith = (s.in.info->flags & kX87Arith) != 0;
  const bool pops = (s.in.info->flags & kPopsStack) != 0;
  ZydisEncoderOperand sti{};
  if (s.in.operandCount == 0 && (s.in.info->flags & kImpliedSt1) != 0) {
    sti.type = ZYDIS_OPERAND_TYPE_REGISTER;
    sti.reg.value = ZYDIS_REGISTER_ST1;
  } else if ((arith || pops) && s.in.operandCount == 1 && s.request.operand_count == 1 &&
             s.in.operands[0].kind == OperandKind::Register) {
    sti = s.request.operands[0];
  } else {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  r.operand_count = 1;
  r.operands[0] = sti;
  if (s.in.operandCount == 0 && s.Encode(r)) {
    return EncodeResult::Taken;
  }
  r.operand_count = 2;
  ZydisEncoderOperand st0{};
  st0.type = ZYDIS_OPERAND_TYPE_REGISTER;
  st0.reg.value = ZYDIS_REGISTER_ST0;
  r.operands[0] = pops ? sti : st0;
  r.operands[1] = pops ? st0 : sti;
  if (s.Encode(r)) {
    return EncodeResult::Taken;
  }
  std::swap(r.operands[0], r.operands[1]);
  return TakenIf(s.Encode(r));
}

// The EVEX form of an instruction the library writes with VEX first:
// Capstone 4 prints some EVEX forms with other size words (vmovq xmm4,
// xmmword ptr [ecx]).
std::optional<EncodeResult> EvexForm(EncodingSearch& s) {
  if (s.request.allowed_encodings != ZYDIS_ENCODABLE_ENCODING_DEFAULT || !s.Vector()) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  r.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_EVEX;
  static constexpr std::uint16_t kSizes[] = {16, 8, 4, 32, 64};
  for (int mask = 0; mask < (s.Maskable() ? 2 : 1); ++mask) {
    if (mask == 1) {
      AddMaskK0(r);
    }
    if (s.Encode(r)) {
      return EncodeResult::Taken;
    }
    // The mask goes after the destination and moves a later memory operand.
    const int memory = s.built.memoryIndex + (mask == 1 && s.built.memoryIndex > 0 ? 1 : 0);
    for (const std::uint16_t size : kSizes) {
      if (s.built.memoryIndex >= 0 && r.operands[memory].mem.size != size) {
        ZydisEncoderRequest sized = r;
        sized.operands[memory].mem.size = size;
        if (s.Encode(sized)) {
          return EncodeResult::Taken;
        }
      }
    }
  }
  return std::nullopt;
}

// Capstone 4 prints the vector index of some gathers and scatters as the
// general register of the same number: [ebp + edi*8] for [ebp + zmm7*8].
std::optional<EncodeResult> VectorIndex(EncodingSearch& s) {
  if (s.built.memoryIndex < 0) {
    return std::nullopt;
  }
  const ZydisRegister index = s.request.operands[s.built.memoryIndex].mem.index;
  if (ZydisRegisterGetClass(index) != ZYDIS_REGCLASS_GPR32) {
    return std::nullopt;
  }
  const int number = ZydisRegisterGetId(index);
  // Capstone 4 also gives some of them the other element's size word.
  const std::uint16_t written = s.request.operands[s.built.memoryIndex].mem.size;
  for (const std::uint16_t size : {written, std::uint16_t{4}, std::uint16_t{8}}) {
    for (const ZydisRegisterClass vectorClass :
         {ZYDIS_REGCLASS_ZMM, ZYDIS_REGCLASS_YMM, ZYDIS_REGCLASS_XMM}) {
      ZydisEncoderRequest r = s.request;
      r.operands[s.built.memoryIndex].mem.index =
          ZydisRegisterEncode(vectorClass, static_cast<ZyanU8>(number));
      r.operands[s.built.memoryIndex].mem.size = size;
      if (s.Encode(r)) {
        return EncodeResult::Taken;
      }
    }
  }
  return std::nullopt;
}

namespace {

constexpr CapstoneQuirk kCapstoneQuirks[] = {
    {"instructions Capstone 4 does not know printed as another (bndmk as nop, ptwrite as xsave, "
     "rdpid as rdseed, umonitor as mfence, vmovdqu64 as vmovdqu32)",
     nullptr, nullptr, AcceptStage::Meaning, AcceptMisprintMeaning},
    {"hint nops (NASM's hint_nopN) printed as nop or prefetch", nullptr, HintNopByNumber,
     AcceptStage::Meaning, AcceptHintNopMeaning},
    {"broadcasts of vexp2ps, vrcp28 and vrsqrt28 printed as the whole vector", nullptr, nullptr,
     AcceptStage::Meaning, AcceptBroadcastMeaning},
    {"vpmovm2b/w/d/q printed with their register numbers swapped", RegisterNumbersSwapped, nullptr,
     AcceptStage::Meaning, AcceptRegisterNumbersMeaning},
    {"xchg of the accumulator with itself is printed nop", AccumulatorExchange, nullptr,
     AcceptStage::Whole, AcceptAccumulatorNop},
    {"bnd is not printed before a near conditional jump", nullptr, nullptr, AcceptStage::Prefixes,
     AcceptBndBeforeNearJump},
    {"rep, repne, xacquire, xrelease and notrack go unprinted; repne is printed bnd", nullptr,
     nullptr, AcceptStage::Prefixes, AcceptUnprintedPrefixes},
    {"comparison predicates in the name (cmpltps, vcmpneq_uqsd, pclmullqhqdq)", nullptr, nullptr,
     AcceptStage::Names, AcceptPredicateNames, PredicateNames},
    {"the predicate of a compare repeated as a last operand (vcmpeqpd ..., eq)", nullptr, nullptr,
     AcceptStage::None, nullptr, nullptr, DropPredicateWord},
    {"far branches named ljmp and lcall", nullptr, nullptr, AcceptStage::Names, AcceptFarNames,
     FarNames},
    {"names spelled otherwise (sal, ud2b, ud0, fsetpm, pushal, xlatb, wait, fcompi, xstorerng, "
     "xcryptecb, pfrsqrt); sal and ud2b, ud0, fsetpm are encoded by the search's patch and fixed "
     "hand forms",
     nullptr, nullptr, AcceptStage::None, nullptr, CapstoneSpellings},
    {"waiting x87 forms listed as wait and the no-wait form", nullptr, nullptr, AcceptStage::Names,
     AcceptWaitForms},
    {"string instructions printed with their operands", nullptr, nullptr, AcceptStage::Operands,
     AcceptStringOperands},
    {"x87 forms printed without st(0), st(1) left implicit", StackForms, nullptr,
     AcceptStage::Operands, AcceptStackForms},
    {"size words printed for another size (vmovq with xmmword, vcomisd)", EvexForm, nullptr,
     AcceptStage::MemorySize, AcceptRealSize},
    {"notrack printed as ds:", nullptr, nullptr, AcceptStage::Segment, AcceptNotrackSegment},
    {"vector index printed as a general register", VectorIndex, nullptr, AcceptStage::Index,
     AcceptGeneralIndex},
    {"xchg operands printed swapped", SwappedOperands, nullptr, AcceptStage::Swapped,
     AcceptSwapped},
    {"xchg of two registers printed with the first in ModRM.rm (86, 87)", RegisterExchange, nullptr,
     AcceptStage::None, nullptr},
    {"x87 alias opcodes printed with st(0) written out (DC D0+i, DD C8+i, DF D0+i)", StackAliases,
     nullptr, AcceptStage::None, nullptr},
    {"aad and aam printed without their base 10", AadAamWithoutBase, nullptr, AcceptStage::None,
     nullptr},
    {"reserved nops read with registers: nop ebp (0F 18 /4), nop ebp, eax (0F 19)", ReservedNops,
     nullptr, AcceptStage::None, nullptr},
    {"prefix orders misread (66 after F2 in crc32, F0 before F2)", nullptr, PrefixOrders,
     AcceptStage::None, nullptr},
    {"66 F3 89 printed as a dword move", nullptr, RepeatAfterOperandSize, AcceptStage::None,
     nullptr},
    {"direct moves (A0 to A3) misread with some prefixes", nullptr, ModRmFormOfDirectMove,
     AcceptStage::None, nullptr},
    {"compressed EVEX displacements scaled wrongly", nullptr, FullEvexDisplacement,
     AcceptStage::None, nullptr},
    {"ptr printed without a size word (xsave  ptr [ebx])", nullptr, nullptr, AcceptStage::None,
     nullptr, nullptr, nullptr, BarePtr},
};

} // namespace

bool ListedInstruction(const Instruction& written, std::span<const std::uint8_t>& bytes,
                       std::uint64_t& address) {
  if (!written.info->wait) {
    return true;
  }
  if (bytes.size() < 2 || bytes[0] != 0x9B) {
    return false;
  }
  bytes = bytes.subspan(1);
  ++address;
  return true;
}

void Comparison::AddImmediate(std::span<const Operand>& list, std::int64_t value) {
  auto& room = list.data() == written.operands.data() || list.data() == FWrittenRoom.data()
                   ? FWrittenRoom
                   : FDecodedRoom;
  std::copy(list.begin(), list.end(), room.begin());
  Operand& added = room[list.size()];
  added = Operand{};
  added.kind = OperandKind::Immediate;
  added.value = value;
  list = std::span<const Operand>(room.data(), list.size() + 1);
}

void Comparison::SwapDecodedPair() {
  const Operand first = decodedOperands[0];
  const Operand second = decodedOperands[1];
  FDecodedRoom[0] = second;
  FDecodedRoom[1] = first;
  decodedOperands = std::span<const Operand>(FDecodedRoom.data(), 2);
}

void Comparison::Mean(const Instruction& meant) {
  FMeant = meant;
  decoded = &FMeant;
  decodedOperands = std::span<const Operand>(FMeant.operands.data(), FMeant.operandCount);
}

std::span<const CapstoneQuirk> CapstoneQuirks() {
  return kCapstoneQuirks;
}

std::optional<bool> AcceptedAt(AcceptStage stage, Comparison& c) {
  for (const CapstoneQuirk& quirk : kCapstoneQuirks) {
    if (quirk.stage == stage) {
      if (const std::optional<bool> verdict = quirk.accept(c)) {
        return verdict;
      }
      // What a text stands for is put in place once: no later row reads the
      // rewritten instruction as printed.
      if (stage == AcceptStage::Meaning && c.Meant()) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

void ReadAsCapstoneMeans(Instruction& parsed) {
  for (const CapstoneQuirk& quirk : kCapstoneQuirks) {
    if (quirk.read != nullptr) {
      quirk.read(parsed);
    }
  }
}

std::size_t UnwrittenPrintedTokens(std::span<const Token> written, std::size_t w,
                                   std::span<const Token> printed, std::size_t d) {
  for (const CapstoneQuirk& quirk : kCapstoneQuirks) {
    if (quirk.printed != nullptr) {
      if (const std::size_t count = quirk.printed(written, w, printed, d)) {
        return count;
      }
    }
  }
  return 0;
}

bool PrintedAsAnother(ZydisMnemonic mnemonic) {
  return MisprintOf(mnemonic) != nullptr;
}

} // namespace bytesetasm::assembler
