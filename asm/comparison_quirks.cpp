#include "asm/internal/comparison_quirks.h"

#include "asm/internal/mnemonics.h"
#include "asm/internal/registers.h"
#include "asm/internal/zydis_decoding.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

bool IsTopOfStack(const Operand& op) {
  return op.kind == OperandKind::Register && op.reg == ZYDIS_REGISTER_ST0;
}

bool IsConditionalJump(const MnemonicInfo& info) {
  return (info.flags & (kBranch | kShortOnly)) == kBranch && info.zydis != ZYDIS_MNEMONIC_JMP &&
         info.zydis != ZYDIS_MNEMONIC_CALL && info.zydis != ZYDIS_MNEMONIC_XBEGIN;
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

// The instruction the swapped text stands for (PrintsRegisterNumbersSwapped).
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

// In the order each stage asks them.
constexpr QuirkAcceptance kAcceptances[] = {
    {CapstoneQuirk::PrintedAsAnother, AcceptStage::Meaning, AcceptMisprintMeaning},
    {CapstoneQuirk::HintNops, AcceptStage::Meaning, AcceptHintNopMeaning},
    {CapstoneQuirk::BroadcastAsVector, AcceptStage::Meaning, AcceptBroadcastMeaning},
    {CapstoneQuirk::RegisterNumbersSwapped, AcceptStage::Meaning, AcceptRegisterNumbersMeaning},
    {CapstoneQuirk::AccumulatorExchangeNop, AcceptStage::Whole, AcceptAccumulatorNop},
    {CapstoneQuirk::BndBeforeNearJump, AcceptStage::Prefixes, AcceptBndBeforeNearJump},
    {CapstoneQuirk::UnprintedPrefixes, AcceptStage::Prefixes, AcceptUnprintedPrefixes},
    {CapstoneQuirk::PredicateNames, AcceptStage::Names, AcceptPredicateNames},
    {CapstoneQuirk::FarNames, AcceptStage::Names, AcceptFarNames},
    {CapstoneQuirk::WaitForms, AcceptStage::Names, AcceptWaitForms},
    {CapstoneQuirk::StringOperands, AcceptStage::Operands, AcceptStringOperands},
    {CapstoneQuirk::StackForms, AcceptStage::Operands, AcceptStackForms},
    {CapstoneQuirk::OtherSizeWords, AcceptStage::MemorySize, AcceptRealSize},
    {CapstoneQuirk::NotrackSegment, AcceptStage::Segment, AcceptNotrackSegment},
    {CapstoneQuirk::GeneralIndex, AcceptStage::Index, AcceptGeneralIndex},
    {CapstoneQuirk::SwappedOperands, AcceptStage::Swapped, AcceptSwapped},
};

} // namespace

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

std::span<const QuirkAcceptance> QuirkAcceptances() {
  return kAcceptances;
}

std::optional<bool> AcceptedAt(AcceptStage stage, Comparison& c) {
  for (const QuirkAcceptance& row : kAcceptances) {
    if (row.stage == stage) {
      if (const std::optional<bool> verdict = row.accept(c)) {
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

} // namespace bytesetasm::assembler
