#include "asm/internal/encoder.h"

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/encoding_choices.h"
#include "asm/internal/encoding_search.h"
#include "asm/internal/hand_encodings.h"
#include "asm/internal/registers.h"
#include "asm/internal/relative_branch.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace bytesetasm::assembler {

namespace {

bool HasOperandSizePrefix(const ByteString& encoded) {
  const std::size_t prefixes = LegacyPrefixCount(encoded.View());
  return std::find(encoded.bytes.begin(),
                   encoded.bytes.begin() + static_cast<std::ptrdiff_t>(prefixes),
                   0x66) != encoded.bytes.begin() + static_cast<std::ptrdiff_t>(prefixes);
}

// mov to and from control and debug registers ignores ModRM.mod; the
// library writes 0, other assemblers and the manual 3 (0F 20 C0).
void RegisterFormOfControlMove(ByteString& encoded) {
  const std::size_t at = LegacyPrefixCount(encoded.View());
  if (at + 2 < encoded.size && encoded.bytes[at] == 0x0F && encoded.bytes[at + 1] >= 0x20 &&
      encoded.bytes[at + 1] <= 0x23) {
    encoded.bytes[at + 2] |= 0xC0;
  }
}

bool PatchAbsolute(const EncoderRequest& built, ByteString& encoded) {
  std::array<std::uint8_t, 4> sentinel{};
  std::array<std::uint8_t, 4> value{};
  for (int i = 0; i < 4; ++i) {
    sentinel[i] = static_cast<std::uint8_t>(kDisplacementSentinel >> (8 * i));
    value[i] = static_cast<std::uint8_t>(built.absoluteAddress >> (8 * i));
  }
  const auto end = encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size);
  const auto at = std::search(encoded.bytes.begin(), end, sentinel.begin(), sentinel.end());
  if (at == end) {
    return false;
  }
  std::copy(value.begin(), value.end(), at);
  return true;
}

// ---- The fixes: each candidate is offered as these rows say, in order.

// A nop with a memory operand in the form compilers and other assemblers
// write (0F 1F /0) before the hint form the library picks.
FixOutcome CanonicalNopFix(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  ByteString canonical;
  return TakenOrGoOn(s.in.info->zydis == ZYDIS_MNEMONIC_NOP &&
                     CanonicalNop(candidate.View(), canonical) && s.Offer(canonical, next));
}

// sal and mov to cs: only the patched bytes are the written instruction.
FixOutcome ModRmPatchFix(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  if (s.patch.opcodes.empty()) {
    return FixOutcome::GoOn;
  }
  ByteString patched;
  return PatchModRmReg(candidate.View(), s.patch.opcodes, s.patch.from, s.patch.to, patched) &&
                 s.Offer(patched, next)
             ? FixOutcome::Taken
             : FixOutcome::Stop;
}

FixOutcome AsIs(EncodingSearch& s, const ByteString& candidate, std::size_t /*next*/) {
  return TakenOrGoOn(s.sink.Offer(candidate.View()));
}

// The 8-bit immediate at full width (68, 69, 81), which Capstone prints the
// same.
FixOutcome FullWidthImmediate(EncodingSearch& s, const ByteString& encoded, std::size_t /*next*/) {
  ByteString wide;
  return TakenOrGoOn(WidenImmediate(encoded.View(), wide) && s.sink.Offer(wide.View()));
}

// Every candidate, from the library or written by hand, in this order.
constexpr CandidateFixRow kFixes[] = {
    {"hint nop by its number", HintNopByNumber}, // must come right before the canonical nop
    {"canonical nop", CanonicalNopFix},
    {"ModRM patch", ModRmPatchFix},
    {"as is", AsIs},
    {"prefix orders", PrefixOrders},
    {"full-width immediate", FullWidthImmediate},
    {"repeat prefix after the operand size", RepeatAfterOperandSize},
    {"ModRM form of a direct move", ModRmFormOfDirectMove},
    {"32-bit EVEX displacement", FullEvexDisplacement},
};

} // namespace

bool EncodingSearch::Offer(const ByteString& candidate, std::size_t firstFix) {
  for (std::size_t i = firstFix; i < std::size(kFixes); ++i) {
    switch (kFixes[i].apply(*this, candidate, i + 1)) {
    case FixOutcome::Taken:
      return true;
    case FixOutcome::Stop:
      return false;
    case FixOutcome::GoOn:
      break;
    }
  }
  return false;
}

bool EncodingSearch::Encode(const ZydisEncoderRequest& r) {
  ByteString encoded;
  encoded.size = encoded.bytes.size();
  if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, encoded.bytes.data(), &encoded.size))) {
    return false;
  }
  if (built.absolute && !PatchAbsolute(built, encoded)) {
    return false;
  }
  if (!WithPrepend(encoded)) {
    return false;
  }
  if (in.operandBits == 16 && !HasOperandSizePrefix(encoded)) {
    // objdump's retw: the library does not always follow the size hint.
    static constexpr std::uint8_t kOperandSize[] = {0x66};
    if (!Insert(encoded, in.info->wait ? 1 : 0, kOperandSize)) {
      return false;
    }
  }
  if (in.operandBits == 32 && HasOperandSizePrefix(encoded)) {
    return false; // lidtd, pushd: the 32-bit form
  }
  RegisterFormOfControlMove(encoded);
  if (in.strictImmediate) {
    // NASM's strict dword: the immediate at full width.
    ByteString wide;
    if (WidenImmediate(encoded.View(), wide)) {
      encoded = wide;
    }
  }
  if ((in.choices & ~(kChooseVex | kChooseEvex)) != 0) {
    ByteString chosen;
    if (ApplyEncodingChoices(encoded.View(), in.choices, chosen)) {
      encoded = chosen;
    }
  }
  return Offer(encoded);
}

bool EncodingSearch::OfferByHand(bool (*encode)(const Instruction& in, ByteString& out)) {
  // The hand encodings write no prefix words: those the library has not
  // refused yet are not in front either.
  constexpr ZydisInstructionAttributes kUnwritten =
      ZYDIS_ATTRIB_HAS_REP | ZYDIS_ATTRIB_HAS_REPE | ZYDIS_ATTRIB_HAS_REPNE |
      ZYDIS_ATTRIB_HAS_XACQUIRE | ZYDIS_ATTRIB_HAS_XRELEASE | ZYDIS_ATTRIB_HAS_NOTRACK;
  ByteString hand;
  return (request.prefixes & kUnwritten) == 0 && encode(in, hand) && WithPrepend(hand) &&
         sink.Offer(hand.View());
}

bool EncodingSearch::WithPrepend(ByteString& encoded) const {
  if (prepend.size == 0) {
    return true;
  }
  const std::size_t at = LegacyPrefixCount(encoded.View());
  const bool vexLike =
      at < encoded.size && (encoded.bytes[at] == 0xC4 || encoded.bytes[at] == 0xC5 ||
                            encoded.bytes[at] == 0x62 || encoded.bytes[at] == 0x8F);
  const bool legacyInFront =
      std::any_of(prepend.bytes.begin(), prepend.bytes.begin() + prepend.size,
                  [](std::uint8_t b) { return b == 0x66 || b == 0xF2 || b == 0xF3; });
  if (vexLike && legacyInFront) {
    return false; // 66, F2 and F3 before VEX, EVEX or XOP do not decode
  }
  return Insert(encoded, 0, prepend.View());
}

bool EncodingSearch::Vector() const {
  for (std::size_t i = 0; i < request.operand_count; ++i) {
    const ZydisEncoderOperand& op = request.operands[i];
    if (op.type == ZYDIS_OPERAND_TYPE_REGISTER && IsVectorRegister(op.reg.value)) {
      return true;
    }
  }
  return false;
}

bool EncodingSearch::Maskable() const {
  bool vector = false;
  for (std::size_t i = 0; i < request.operand_count; ++i) {
    const ZydisEncoderOperand& op = request.operands[i];
    vector = vector || (op.type == ZYDIS_OPERAND_TYPE_REGISTER && IsVectorRegister(op.reg.value));
  }
  return !built.masked && vector && request.operand_count < ZYDIS_ENCODER_MAX_OPERANDS;
}

void AddMaskK0(ZydisEncoderRequest& r) {
  std::copy_backward(r.operands + 1, r.operands + r.operand_count,
                     r.operands + r.operand_count + 1);
  r.operands[1] = {};
  r.operands[1].type = ZYDIS_OPERAND_TYPE_REGISTER;
  r.operands[1].reg.value = ZYDIS_REGISTER_K0;
  ++r.operand_count;
}

bool Insert(ByteString& encoded, std::size_t at, std::span<const std::uint8_t> bytes) {
  if (encoded.size + bytes.size() > encoded.bytes.size() || at > encoded.size) {
    return false;
  }
  const auto begin = encoded.bytes.begin();
  std::copy_backward(begin + static_cast<std::ptrdiff_t>(at),
                     begin + static_cast<std::ptrdiff_t>(encoded.size),
                     begin + static_cast<std::ptrdiff_t>(encoded.size + bytes.size()));
  std::copy(bytes.begin(), bytes.end(), begin + static_cast<std::ptrdiff_t>(at));
  encoded.size += bytes.size();
  return true;
}

namespace {

// ---- The strategies: the search tries them in the order of kStrategies.

std::optional<EncodeResult> HandEncodings(EncodingSearch& s);

// ud2b, ud0, fsetpm: two bytes of their own, no prefix words.
std::optional<EncodeResult> FixedHandForms(EncodingSearch& s) {
  if (s.in.info->hand != HandForm::Fixed) {
    return std::nullopt;
  }
  const std::optional<EncodeResult> taken =
      s.in.prefixes == 0 ? HandEncodings(s) : std::optional<EncodeResult>();
  return taken ? taken : EncodeResult::NotTaken;
}

std::optional<EncodeResult> LibraryRequest(EncodingSearch& s) {
  return BuildEncoderRequest(s.in, s.built) ? std::nullopt : std::optional(EncodeResult::NotTaken);
}

// A memory operand without a size word that nothing else sizes: the
// library takes it at two or more of the sizes that have a size word, as in
// inc [eax] or movzx eax, [ebx]. Not so for far pointers (m16:32 and m16:16
// print alike) and near indirect branches (a dword, as every assembler
// takes them).
std::optional<EncodeResult> AmbiguousSize(EncodingSearch& s) {
  if (s.built.memoryIndex < 0 || s.request.operands[s.built.memoryIndex].mem.size != 0 ||
      (s.in.info->flags & (kFar | kBranch)) != 0) {
    return std::nullopt;
  }
  static constexpr std::uint16_t kNamedSizes[] = {1, 2, 4, 6, 8, 10, 16, 32, 64};
  const int masks = s.Maskable() ? 2 : 1;
  bool oneFits = false;
  for (const std::uint16_t size : kNamedSizes) {
    for (int mask = 0; mask < masks; ++mask) {
      ZydisEncoderRequest r = s.request;
      r.operands[s.built.memoryIndex].mem.size = size;
      if (mask == 1) {
        AddMaskK0(r);
      }
      std::array<std::uint8_t, ZYDIS_MAX_INSTRUCTION_LENGTH> bytes{};
      ZyanUSize length = bytes.size();
      if (ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, bytes.data(), &length))) {
        if (oneFits) {
          return EncodeResult::AmbiguousSize;
        }
        oneFits = true;
        break;
      }
    }
  }
  return std::nullopt;
}

// Forms the library writes only with another ModRM.reg: sal as shl, mov to
// cs as mov to ds, patched after encoding (the fix "ModRM patch"). And the
// encoding the pseudo-prefixes {vex} and {evex} ask for.
std::optional<EncodeResult> PatchesAndChosenEncoding(EncodingSearch& s) {
  static constexpr std::uint8_t kShifts[] = {0xC0, 0xC1, 0xD0, 0xD1, 0xD2, 0xD3};
  static constexpr std::uint8_t kMoveToSegment[] = {0x8E};
  if (s.in.info->hand == HandForm::Sal) {
    s.patch = {kShifts, 4, 6};
  } else if (s.in.info->zydis == ZYDIS_MNEMONIC_MOV && s.request.operand_count == 2 &&
             s.request.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
             s.request.operands[0].reg.value == ZYDIS_REGISTER_CS) {
    s.request.operands[0].reg.value = ZYDIS_REGISTER_DS;
    s.patch = {kMoveToSegment, 3, 1};
  }
  if ((s.in.choices & kChooseEvex) != 0) {
    s.request.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_EVEX;
  } else if ((s.in.choices & (kChooseVex | kChooseVex3)) != 0) {
    s.request.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_VEX;
  }
  return std::nullopt;
}

// The rows marked for each request, for each broadcast count where a
// broadcast is written without one (DWORD BCST); NotTaken when none took.
EncodeResult EachBroadcastCount(EncodingSearch& s);

std::optional<EncodeResult> RequestAsBuilt(EncodingSearch& s) {
  const EncodeResult result = EachBroadcastCount(s);
  return result == EncodeResult::NotTaken ? std::nullopt : std::optional(result);
}

// Relative branches: the 8-bit form where it reaches, else the 32-bit one
// (the library's own choice can pair the short opcode with a longer
// displacement), with the displacement counted in 32-bit arithmetic so
// targets below the start wrap as the processor wraps them. A branch is
// encoded by this row alone.
std::optional<EncodeResult> BranchWidths(EncodingSearch& s) {
  if (!IsRelativeBranch(s.in)) {
    return std::nullopt;
  }
  const auto target = static_cast<std::uint64_t>(s.in.operands[0].value);
  const bool shortOnly = (s.in.info->flags & kShortOnly) != 0;
  // xbegin is encoded only with the width left to the library.
  static constexpr ZydisBranchWidth kWidths[] = {ZYDIS_BRANCH_WIDTH_8, ZYDIS_BRANCH_WIDTH_32,
                                                 ZYDIS_BRANCH_WIDTH_16, ZYDIS_BRANCH_WIDTH_NONE};
  const std::uint8_t written = s.in.operands[0].branchWidth;
  for (const ZydisBranchWidth width : kWidths) {
    if ((shortOnly || written == 8) && width != ZYDIS_BRANCH_WIDTH_8) {
      break;
    }
    if (written == 32 && width == ZYDIS_BRANCH_WIDTH_8) {
      continue;
    }
    ZydisEncoderRequest r = s.request;
    r.branch_width = width;
    r.operands[0].imm.s = 0;
    ByteString probe;
    probe.size = probe.bytes.size();
    if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, probe.bytes.data(), &probe.size))) {
      continue;
    }
    const std::uint64_t next = s.address + s.prepend.size + probe.size;
    std::int64_t displacement = 0;
    if (width == ZYDIS_BRANCH_WIDTH_16) {
      if (target > 0xFFFF) {
        continue;
      }
      displacement = SignExtend(target - next, 16);
    } else {
      displacement = SignExtend(target - next, 32);
    }
    if (width == ZYDIS_BRANCH_WIDTH_8 && (displacement < -128 || displacement > 127)) {
      if (shortOnly || written == 8) {
        return EncodeResult::OutOfReach;
      }
      continue;
    }
    r.operands[0].imm.s = displacement;
    // Left a choice, the library picks the form by the displacement: one
    // counted from the end of the 8-bit probe can come out in the near
    // form, 3 (jmp) or 4 (jcc) bytes short of the target. Count again from
    // the end of the form it picks.
    ByteString sized;
    sized.size = sized.bytes.size();
    if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, sized.bytes.data(), &sized.size))) {
      continue;
    }
    if (sized.size != probe.size) {
      const std::uint64_t end = s.address + s.prepend.size + sized.size;
      r.operands[0].imm.s = SignExtend(target - end, width == ZYDIS_BRANCH_WIDTH_16 ? 16 : 32);
      ByteString again;
      again.size = again.bytes.size();
      if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, again.bytes.data(), &again.size)) ||
          again.size != sized.size) {
        continue;
      }
    }
    if (s.Encode(r)) {
      return EncodeResult::Taken;
    }
  }
  return EncodeResult::NotTaken;
}

std::optional<EncodeResult> LibraryEncoding(EncodingSearch& s) {
  return TakenIf(s.Encode(s.request));
}

// The hand encodings of hand_encodings.h.
std::optional<EncodeResult> HandEncodings(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(HandEncode));
}

// Other memory sizes, immediates read as signed at the operand's width, and
// the explicit mask k0 of EVEX-only forms.
std::optional<EncodeResult> MaskSizeImmediate(EncodingSearch& s) {
  // The 32-bit x87 environment and state (28, 108 bytes) before the 16-bit
  // ones, which print the same but need a 0x66 prefix; the fxsave area (512)
  // and the xsave area the library counts as 576.
  static constexpr std::uint16_t kSizes[] = {4,  1, 2,  8,  16,  10, 6,   32,
                                             64, 0, 28, 14, 108, 94, 512, 576};
  std::array<std::uint16_t, 20> sizes{};
  std::size_t sizeCount = 0;
  if (s.built.memoryIndex >= 0) {
    const std::uint16_t written = s.request.operands[s.built.memoryIndex].mem.size;
    sizes[sizeCount++] = written;
    if ((s.in.info->flags & kFar) != 0) {
      sizes[sizeCount++] = 6; // m16:32 before m16:16, which prints the same
    }
    for (std::size_t i = 0; i < s.request.operand_count; ++i) {
      const ZydisEncoderOperand& op = s.request.operands[i];
      if (op.type == ZYDIS_OPERAND_TYPE_REGISTER) {
        sizes[sizeCount++] = static_cast<std::uint16_t>(RegisterBits(op.reg.value) / 8);
        break;
      }
    }
    for (const std::uint16_t size : kSizes) {
      if (std::find(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount), size) ==
          sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount)) {
        sizes[sizeCount++] = size;
      }
    }
    // Other sizes also where one is written: Capstone 4 prints some wrongly
    // (fnstsw dword ptr, frstor dword ptr), and only an encoding that
    // prints the written text back is taken for them.
  } else {
    sizes[sizeCount++] = 0;
  }

  const std::size_t immediateCount = s.built.immediateIndex >= 0 ? s.built.immediateCount : 1;
  const int masks = s.Maskable() ? 2 : 1;
  for (int mask = 0; mask < masks; ++mask) {
    for (std::size_t z = 0; z < sizeCount; ++z) {
      for (std::size_t k = 0; k < immediateCount; ++k) {
        ZydisEncoderRequest r = s.request;
        if (s.built.memoryIndex >= 0) {
          r.operands[s.built.memoryIndex].mem.size = sizes[z];
        }
        if (s.built.immediateIndex >= 0) {
          r.operands[s.built.immediateIndex].imm.s = s.built.immediates[k];
        }
        if (mask == 1) {
          AddMaskK0(r);
        }
        if ((z != 0 || k != 0 || mask != 0) && s.Encode(r)) {
          return EncodeResult::Taken;
        }
      }
    }
  }
  return std::nullopt;
}

bool IsVexGather(ZydisMnemonic m) {
  return m == ZYDIS_MNEMONIC_VGATHERDPS || m == ZYDIS_MNEMONIC_VGATHERDPD ||
         m == ZYDIS_MNEMONIC_VGATHERQPS || m == ZYDIS_MNEMONIC_VGATHERQPD ||
         m == ZYDIS_MNEMONIC_VPGATHERDD || m == ZYDIS_MNEMONIC_VPGATHERDQ ||
         m == ZYDIS_MNEMONIC_VPGATHERQD || m == ZYDIS_MNEMONIC_VPGATHERQQ;
}

// The VEX gathers with registers the manual forbids to coincide (the
// destination, index and mask), which Capstone lists: encoded with other
// registers, then the ModRM.reg and VEX.vvvv fields set to the written ones.
std::optional<EncodeResult> GatherRegisters(EncodingSearch& s) {
  if (!IsVexGather(s.in.info->zydis) || s.request.operand_count != 3 ||
      s.request.operands[0].type != ZYDIS_OPERAND_TYPE_REGISTER ||
      s.request.operands[1].type != ZYDIS_OPERAND_TYPE_MEMORY ||
      s.request.operands[2].type != ZYDIS_OPERAND_TYPE_REGISTER) {
    return std::nullopt;
  }
  const ZydisRegister destination = s.request.operands[0].reg.value;
  const ZydisRegister mask = s.request.operands[2].reg.value;
  const int index = ZydisRegisterGetId(s.request.operands[1].mem.index);
  // Two numbers other than the index's.
  const int spare1 = index == 0 ? 1 : 0;
  const int spare2 = index == 2 || spare1 == 2 ? 3 : 2;
  ZydisEncoderRequest r = s.request;
  r.operands[0].reg.value =
      ZydisRegisterEncode(ZydisRegisterGetClass(destination), static_cast<ZyanU8>(spare1));
  r.operands[2].reg.value =
      ZydisRegisterEncode(ZydisRegisterGetClass(mask), static_cast<ZyanU8>(spare2));
  ByteString encoded;
  encoded.size = encoded.bytes.size();
  if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, encoded.bytes.data(), &encoded.size))) {
    return std::nullopt;
  }
  const std::size_t at = LegacyPrefixCount(encoded.View());
  if (at + 4 >= encoded.size || encoded.bytes[at] != 0xC4) {
    return std::nullopt;
  }
  std::uint8_t& vvvv = encoded.bytes[at + 2];
  vvvv = static_cast<std::uint8_t>((vvvv & 0x87) | ((~ZydisRegisterGetId(mask) & 0xF) << 3));
  std::uint8_t& modrm = encoded.bytes[at + 4];
  modrm = static_cast<std::uint8_t>((modrm & 0xC7) | (ZydisRegisterGetId(destination) << 3));
  return TakenIf(s.WithPrepend(encoded) && s.Offer(encoded));
}

// An EVEX gather or scatter written without a vector index (Capstone lists
// the ModRM that has no SIB so): encoded with an index, then without SIB.
std::optional<EncodeResult> GatherWithoutIndex(EncodingSearch& s) {
  if (s.built.memoryIndex < 0 || s.built.absolute) {
    return std::nullopt;
  }
  const ZydisEncoderOperand& memory = s.request.operands[s.built.memoryIndex];
  if (memory.mem.index != ZYDIS_REGISTER_NONE ||
      ZydisRegisterGetClass(memory.mem.base) != ZYDIS_REGCLASS_GPR32 ||
      memory.mem.base == ZYDIS_REGISTER_ESP || memory.mem.base == ZYDIS_REGISTER_EBP ||
      memory.mem.displacement != 0) {
    return std::nullopt;
  }
  // An index other than the destination, which the library refuses.
  const bool sevenTaken = s.request.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
                          ZydisRegisterGetId(s.request.operands[0].reg.value) == 7;
  const ZydisRegister zmm = sevenTaken ? ZYDIS_REGISTER_ZMM6 : ZYDIS_REGISTER_ZMM7;
  const ZydisRegister ymm = sevenTaken ? ZYDIS_REGISTER_YMM6 : ZYDIS_REGISTER_YMM7;
  for (const ZydisRegister index : {zmm, ymm}) {
    ZydisEncoderRequest r = s.request;
    r.operands[s.built.memoryIndex].mem.index = index;
    r.operands[s.built.memoryIndex].mem.scale = 1;
    ByteString encoded;
    encoded.size = encoded.bytes.size();
    if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, encoded.bytes.data(), &encoded.size))) {
      continue;
    }
    const std::size_t at = LegacyPrefixCount(encoded.View());
    // 62 P0 P1 P2 opcode ModRM SIB
    if (at + 6 >= encoded.size || encoded.bytes[at] != 0x62 ||
        (encoded.bytes[at + 5] & 0xC7) != 0x04) {
      continue;
    }
    encoded.bytes[at + 5] = static_cast<std::uint8_t>((encoded.bytes[at + 5] & 0xF8) |
                                                      ZydisRegisterGetId(memory.mem.base));
    std::copy(encoded.bytes.begin() + static_cast<std::ptrdiff_t>(at + 7),
              encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size),
              encoded.bytes.begin() + static_cast<std::ptrdiff_t>(at + 6));
    --encoded.size;
    if (s.WithPrepend(encoded) && s.Offer(encoded)) {
      return EncodeResult::Taken;
    }
  }
  return std::nullopt;
}

// Capstone prints prefixes the library refuses to put on some instructions
// (lock with a register destination, bnd on retf, a segment on lea), and
// other tools print rep and repne where they do nothing (rep ret): they
// are taken out of the request and written in front by hand, and the rows
// for each request run once more.
std::optional<EncodeResult> RefusedPrefixesByHand(EncodingSearch& s) {
  const std::size_t before = s.prepend.size;
  static constexpr std::pair<ZydisInstructionAttributes, std::uint8_t> kPrefixes[] = {
      {ZYDIS_ATTRIB_HAS_LOCK, 0xF0},       {ZYDIS_ATTRIB_HAS_BND, 0xF2},
      {ZYDIS_ATTRIB_HAS_REP, 0xF3},        {ZYDIS_ATTRIB_HAS_REPE, 0xF3},
      {ZYDIS_ATTRIB_HAS_REPNE, 0xF2},      {ZYDIS_ATTRIB_HAS_XRELEASE, 0xF3},
      {ZYDIS_ATTRIB_HAS_XACQUIRE, 0xF2},   {ZYDIS_ATTRIB_HAS_NOTRACK, 0x3E},
      {ZYDIS_ATTRIB_HAS_SEGMENT_ES, 0x26}, {ZYDIS_ATTRIB_HAS_SEGMENT_CS, 0x2E},
      {ZYDIS_ATTRIB_HAS_SEGMENT_SS, 0x36}, {ZYDIS_ATTRIB_HAS_SEGMENT_DS, 0x3E},
      {ZYDIS_ATTRIB_HAS_SEGMENT_FS, 0x64}, {ZYDIS_ATTRIB_HAS_SEGMENT_GS, 0x65},
  };
  for (const auto& [attribute, byte] : kPrefixes) {
    if ((s.request.prefixes & attribute) != 0) {
      s.request.prefixes &= ~attribute;
      s.prepend.bytes[s.prepend.size++] = byte;
    }
  }
  return s.prepend.size != before ? EachBroadcastCount(s) : EncodeResult::NotTaken;
}
// The search: rows run in this order until one gives a result (encoder.h
// says why each comes where it does).
constexpr SearchStrategy kStrategies[] = {
    {"fixed hand forms", false, FixedHandForms},
    {"the library's request", false, LibraryRequest},
    {"ambiguous size", false, AmbiguousSize},
    {"patches and chosen encoding", false, PatchesAndChosenEncoding},
    {"the request as built", false, RequestAsBuilt},
    {"branch widths 8/32/16/none", true, BranchWidths},
    {"xchg of the accumulator with itself", true, AccumulatorExchange},
    {"swapped operands", true, SwappedOperands},
    {"the library's encoding", true, LibraryEncoding},
    {"aad and aam without their base", true, AadAamWithoutBase},
    {"reserved nops with registers", true, ReservedNops},
    {"xchg of two registers in the 86/87 form", true, RegisterExchange},
    {"mov to a segment register, by hand", true, HandEncodings},
    {"x87 alias opcodes", true, StackAliases},
    {"x87 stack forms", true, StackForms},
    {"mask x size x immediate", true, MaskSizeImmediate},
    {"EVEX form", true, EvexForm},
    {"vector index", true, VectorIndex},
    {"gather registers", true, GatherRegisters},
    {"gather without index", true, GatherWithoutIndex},
    {"registers Capstone prints swapped", true, RegisterNumbersSwapped},
    {"prefixes the library refused, by hand", false, RefusedPrefixesByHand},
};

EncodeResult EachRequestRows(EncodingSearch& s) {
  for (const SearchStrategy& strategy : kStrategies) {
    if (strategy.eachRequest) {
      if (const std::optional<EncodeResult> result = strategy.run(s)) {
        return *result;
      }
    }
  }
  return EncodeResult::NotTaken;
}

EncodeResult EachBroadcastCount(EncodingSearch& s) {
  const auto memory =
      std::find_if(s.in.operands.begin(), s.in.operands.begin() + s.in.operandCount,
                   [](const Operand& op) { return op.kind == OperandKind::Memory; });
  const bool anyCount = s.built.memoryIndex >= 0 &&
                        memory != s.in.operands.begin() + s.in.operandCount &&
                        memory->broadcast == kAnyBroadcast;
  if (!anyCount) {
    return EachRequestRows(s);
  }
  static constexpr ZydisBroadcastMode kModes[] = {
      ZYDIS_BROADCAST_MODE_1_TO_16, ZYDIS_BROADCAST_MODE_1_TO_8, ZYDIS_BROADCAST_MODE_1_TO_4,
      ZYDIS_BROADCAST_MODE_1_TO_2, ZYDIS_BROADCAST_MODE_1_TO_32};
  for (const ZydisBroadcastMode mode : kModes) {
    s.request.evex.broadcast = mode;
    const EncodeResult result = EachRequestRows(s);
    if (result != EncodeResult::NotTaken) {
      return result;
    }
  }
  return EncodeResult::NotTaken;
}

} // namespace

std::span<const SearchStrategy> SearchStrategies() {
  return kStrategies;
}

std::span<const CandidateFixRow> CandidateFixes() {
  return kFixes;
}

EncodeResult EncodeInstruction(const Instruction& in, std::uint64_t address, CandidateSink& sink) {
  EncodingSearch s(in, address, sink);
  // fwait in front of a waiting x87 form, then the prefixes written as words
  // of their own, as they stand.
  if (in.info->wait) {
    s.prepend.bytes[s.prepend.size++] = 0x9B;
  }
  for (std::size_t i = 0; i < in.rawPrefixCount; ++i) {
    s.prepend.bytes[s.prepend.size++] = in.rawPrefixes[i];
  }
  for (const SearchStrategy& strategy : kStrategies) {
    if (!strategy.eachRequest) {
      if (const std::optional<EncodeResult> result = strategy.run(s)) {
        return *result;
      }
    }
  }
  return EncodeResult::NotTaken;
}

} // namespace bytesetasm::assembler
