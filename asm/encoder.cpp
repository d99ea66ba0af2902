#include "asm/encoder.h"

#include "asm/encoder_request.h"
#include "asm/encoding_choices.h"
#include "asm/hand_encodings.h"
#include "asm/names.h"
#include "asm/relative_branch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bytesetasm::assembler {

namespace {

// The search for one instruction: the library's encoding of the request
// first, then the variations in order, each offered to the sink until it
// takes one.
class Encoder {
public:
  Encoder(const Instruction& in, std::uint64_t address, CandidateSink& sink)
      : FIn(in), FAddress(address), FSink(sink) {}

  EncodeResult Run() {
    // fwait in front of a waiting x87 form, then the prefixes written as
    // words of their own, as they stand.
    if (FIn.info->wait) {
      FPrepend.bytes[FPrepend.size++] = 0x9B;
    }
    for (std::size_t i = 0; i < FIn.rawPrefixCount; ++i) {
      FPrepend.bytes[FPrepend.size++] = FIn.rawPrefixes[i];
    }
    if (FIn.info->hand == HandForm::Fixed) {
      // ud2b, ud0, fsetpm: no prefix words.
      return FIn.prefixes == 0 && TryHand() ? EncodeResult::Taken : EncodeResult::NotTaken;
    }
    if (!BuildEncoderRequest(FIn, FBuilt)) {
      return EncodeResult::NotTaken;
    }
    if (SizeIsAmbiguous()) {
      return EncodeResult::AmbiguousSize;
    }
    // Forms the library writes only with another ModRM.reg: sal as shl, mov
    // to cs as mov to ds, patched after encoding.
    static constexpr std::uint8_t kShifts[] = {0xC0, 0xC1, 0xD0, 0xD1, 0xD2, 0xD3};
    static constexpr std::uint8_t kMoveToSegment[] = {0x8E};
    if (FIn.info->hand == HandForm::Sal) {
      FPatch = {kShifts, 4, 6};
    } else if (FIn.info->zydis == ZYDIS_MNEMONIC_MOV && FRequest.operand_count == 2 &&
               FRequest.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
               FRequest.operands[0].reg.value == ZYDIS_REGISTER_CS) {
      FRequest.operands[0].reg.value = ZYDIS_REGISTER_DS;
      FPatch = {kMoveToSegment, 3, 1};
    }
    if ((FIn.choices & kChooseEvex) != 0) {
      FRequest.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_EVEX;
    } else if ((FIn.choices & (kChooseVex | kChooseVex3)) != 0) {
      FRequest.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_VEX;
    }
    const EncodeResult result = EncodeBroadcasts();
    // Once more with the prefixes the library may have refused written by hand.
    if (result != EncodeResult::NotTaken || !TakeRefusedPrefixes()) {
      return result;
    }
    return EncodeBroadcasts();
  }

private:
  // A broadcast written without its count (DWORD BCST): each count in turn.
  EncodeResult EncodeBroadcasts() {
    if (FBuilt.memoryIndex < 0 || FIn.operands[MemoryOperand()].broadcast != kAnyBroadcast) {
      return EncodeAll();
    }
    static constexpr ZydisBroadcastMode kModes[] = {
        ZYDIS_BROADCAST_MODE_1_TO_16, ZYDIS_BROADCAST_MODE_1_TO_8, ZYDIS_BROADCAST_MODE_1_TO_4,
        ZYDIS_BROADCAST_MODE_1_TO_2, ZYDIS_BROADCAST_MODE_1_TO_32};
    for (const ZydisBroadcastMode mode : kModes) {
      FRequest.evex.broadcast = mode;
      const EncodeResult result = EncodeAll();
      if (result != EncodeResult::NotTaken) {
        return result;
      }
    }
    return EncodeResult::NotTaken;
  }

  std::size_t MemoryOperand() const {
    for (std::size_t i = 0; i < FIn.operandCount; ++i) {
      if (FIn.operands[i].kind == OperandKind::Memory) {
        return i;
      }
    }
    return 0;
  }

  EncodeResult EncodeAll() {
    if (IsRelativeBranch(FIn)) {
      return Branch();
    }
    if (TryAccumulatorExchange() || TrySwapped() || Encode(FRequest)) {
      return EncodeResult::Taken;
    }
    if (TryHand() || TryStackForms() || TryVariations() || TryEvex() || TryVectorIndex() ||
        TryGatherRegisters() || TryGatherWithoutIndex()) {
      return EncodeResult::Taken;
    }
    return EncodeResult::NotTaken;
  }

  // The EVEX form of an instruction the library writes with VEX first:
  // Capstone 4 prints some EVEX forms with other size words (vmovq xmm4,
  // xmmword ptr [ecx]).
  bool TryEvex() {
    if (FRequest.allowed_encodings != ZYDIS_ENCODABLE_ENCODING_DEFAULT || !Vector()) {
      return false;
    }
    ZydisEncoderRequest r = FRequest;
    r.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_EVEX;
    static constexpr std::uint16_t kSizes[] = {16, 8, 4, 32, 64};
    for (int mask = 0; mask < (Maskable() ? 2 : 1); ++mask) {
      if (mask == 1) {
        AddMaskK0(r);
      }
      if (Encode(r)) {
        return true;
      }
      // The mask goes after the destination and moves a later memory operand.
      const int memory = FBuilt.memoryIndex + (mask == 1 && FBuilt.memoryIndex > 0 ? 1 : 0);
      for (const std::uint16_t size : kSizes) {
        if (FBuilt.memoryIndex >= 0 && r.operands[memory].mem.size != size) {
          ZydisEncoderRequest sized = r;
          sized.operands[memory].mem.size = size;
          if (Encode(sized)) {
            return true;
          }
        }
      }
    }
    return false;
  }

  // Capstone 4 prints the vector index of some gathers and scatters as the
  // general register of the same number: [ebp + edi*8] for [ebp + zmm7*8].
  bool TryVectorIndex() {
    if (FBuilt.memoryIndex < 0) {
      return false;
    }
    const ZydisRegister index = FRequest.operands[FBuilt.memoryIndex].mem.index;
    if (ZydisRegisterGetClass(index) != ZYDIS_REGCLASS_GPR32) {
      return false;
    }
    const int number = ZydisRegisterGetId(index);
    // Capstone 4 also gives some of them the other element's size word.
    const std::uint16_t written = FRequest.operands[FBuilt.memoryIndex].mem.size;
    for (const std::uint16_t size : {written, std::uint16_t{4}, std::uint16_t{8}}) {
      for (const ZydisRegisterClass vectorClass :
           {ZYDIS_REGCLASS_ZMM, ZYDIS_REGCLASS_YMM, ZYDIS_REGCLASS_XMM}) {
        ZydisEncoderRequest r = FRequest;
        r.operands[FBuilt.memoryIndex].mem.index =
            ZydisRegisterEncode(vectorClass, static_cast<ZyanU8>(number));
        r.operands[FBuilt.memoryIndex].mem.size = size;
        if (Encode(r)) {
          return true;
        }
      }
    }
    return false;
  }

  static bool IsVexGather(ZydisMnemonic m) {
    return m == ZYDIS_MNEMONIC_VGATHERDPS || m == ZYDIS_MNEMONIC_VGATHERDPD ||
           m == ZYDIS_MNEMONIC_VGATHERQPS || m == ZYDIS_MNEMONIC_VGATHERQPD ||
           m == ZYDIS_MNEMONIC_VPGATHERDD || m == ZYDIS_MNEMONIC_VPGATHERDQ ||
           m == ZYDIS_MNEMONIC_VPGATHERQD || m == ZYDIS_MNEMONIC_VPGATHERQQ;
  }

  // The VEX gathers with registers the manual forbids to coincide (the
  // destination, index and mask), which Capstone lists: encoded with other
  // registers, then the ModRM.reg and VEX.vvvv fields set to the written ones.
  bool TryGatherRegisters() {
    if (!IsVexGather(FIn.info->zydis) || FRequest.operand_count != 3 ||
        FRequest.operands[0].type != ZYDIS_OPERAND_TYPE_REGISTER ||
        FRequest.operands[1].type != ZYDIS_OPERAND_TYPE_MEMORY ||
        FRequest.operands[2].type != ZYDIS_OPERAND_TYPE_REGISTER) {
      return false;
    }
    const ZydisRegister destination = FRequest.operands[0].reg.value;
    const ZydisRegister mask = FRequest.operands[2].reg.value;
    const int index = ZydisRegisterGetId(FRequest.operands[1].mem.index);
    // Two numbers other than the index's.
    const int spare1 = index == 0 ? 1 : 0;
    const int spare2 = index == 2 || spare1 == 2 ? 3 : 2;
    ZydisEncoderRequest r = FRequest;
    r.operands[0].reg.value =
        ZydisRegisterEncode(ZydisRegisterGetClass(destination), static_cast<ZyanU8>(spare1));
    r.operands[2].reg.value =
        ZydisRegisterEncode(ZydisRegisterGetClass(mask), static_cast<ZyanU8>(spare2));
    ByteString encoded;
    encoded.size = encoded.bytes.size();
    if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, encoded.bytes.data(), &encoded.size))) {
      return false;
    }
    const std::size_t at = LegacyPrefixCount(encoded.View());
    if (at + 4 >= encoded.size || encoded.bytes[at] != 0xC4) {
      return false;
    }
    std::uint8_t& vvvv = encoded.bytes[at + 2];
    vvvv = static_cast<std::uint8_t>((vvvv & 0x87) | ((~ZydisRegisterGetId(mask) & 0xF) << 3));
    std::uint8_t& modrm = encoded.bytes[at + 4];
    modrm = static_cast<std::uint8_t>((modrm & 0xC7) | (ZydisRegisterGetId(destination) << 3));
    return WithPrepend(encoded) && OfferWithFixes(encoded);
  }

  // An EVEX gather or scatter written without a vector index (Capstone lists
  // the ModRM that has no SIB so): encoded with an index, then without SIB.
  bool TryGatherWithoutIndex() {
    if (FBuilt.memoryIndex < 0 || FBuilt.absolute) {
      return false;
    }
    const ZydisEncoderOperand& memory = FRequest.operands[FBuilt.memoryIndex];
    if (memory.mem.index != ZYDIS_REGISTER_NONE ||
        ZydisRegisterGetClass(memory.mem.base) != ZYDIS_REGCLASS_GPR32 ||
        memory.mem.base == ZYDIS_REGISTER_ESP || memory.mem.base == ZYDIS_REGISTER_EBP ||
        memory.mem.displacement != 0) {
      return false;
    }
    // An index other than the destination, which the library refuses.
    const bool sevenTaken = FRequest.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
                            ZydisRegisterGetId(FRequest.operands[0].reg.value) == 7;
    const ZydisRegister zmm = sevenTaken ? ZYDIS_REGISTER_ZMM6 : ZYDIS_REGISTER_ZMM7;
    const ZydisRegister ymm = sevenTaken ? ZYDIS_REGISTER_YMM6 : ZYDIS_REGISTER_YMM7;
    for (const ZydisRegister index : {zmm, ymm}) {
      ZydisEncoderRequest r = FRequest;
      r.operands[FBuilt.memoryIndex].mem.index = index;
      r.operands[FBuilt.memoryIndex].mem.scale = 1;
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
      if (WithPrepend(encoded) && OfferWithFixes(encoded)) {
        return true;
      }
    }
    return false;
  }

  bool Vector() const {
    for (std::size_t i = 0; i < FRequest.operand_count; ++i) {
      const ZydisEncoderOperand& op = FRequest.operands[i];
      if (op.type == ZYDIS_OPERAND_TYPE_REGISTER && IsVectorRegister(op.reg.value)) {
        return true;
      }
    }
    return false;
  }

  // A memory operand without a size word that nothing else sizes: the
  // library takes it at two or more of the sizes that have a size word, as in
  // inc [eax] or movzx eax, [ebx]. Not so for far pointers (m16:32 and m16:16
  // print alike) and near indirect branches (a dword, as every assembler
  // takes them).
  bool SizeIsAmbiguous() const {
    if (FBuilt.memoryIndex < 0 || FRequest.operands[FBuilt.memoryIndex].mem.size != 0 ||
        (FIn.info->flags & (kFar | kBranch)) != 0) {
      return false;
    }
    static constexpr std::uint16_t kNamedSizes[] = {1, 2, 4, 6, 8, 10, 16, 32, 64};
    const int masks = Maskable() ? 2 : 1;
    bool oneFits = false;
    for (const std::uint16_t size : kNamedSizes) {
      for (int mask = 0; mask < masks; ++mask) {
        ZydisEncoderRequest r = FRequest;
        r.operands[FBuilt.memoryIndex].mem.size = size;
        if (mask == 1) {
          AddMaskK0(r);
        }
        std::array<std::uint8_t, ZYDIS_MAX_INSTRUCTION_LENGTH> bytes{};
        ZyanUSize length = bytes.size();
        if (ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, bytes.data(), &length))) {
          if (oneFits) {
            return true;
          }
          oneFits = true;
          break;
        }
      }
    }
    return false;
  }

  // Vector forms without a written mask may be EVEX-only ones, which the
  // library encodes only with the mask k0 written out.
  bool Maskable() const {
    bool vector = false;
    for (std::size_t i = 0; i < FRequest.operand_count; ++i) {
      const ZydisEncoderOperand& op = FRequest.operands[i];
      vector = vector || (op.type == ZYDIS_OPERAND_TYPE_REGISTER && IsVectorRegister(op.reg.value));
    }
    return !FBuilt.masked && vector && FRequest.operand_count < ZYDIS_ENCODER_MAX_OPERANDS;
  }

  // The library takes the mask as the operand after the destination.
  static void AddMaskK0(ZydisEncoderRequest& r) {
    std::copy_backward(r.operands + 1, r.operands + r.operand_count,
                       r.operands + r.operand_count + 1);
    r.operands[1] = {};
    r.operands[1].type = ZYDIS_OPERAND_TYPE_REGISTER;
    r.operands[1].reg.value = ZYDIS_REGISTER_K0;
    ++r.operand_count;
  }

  // Capstone prints prefixes the library refuses to put on some instructions
  // (lock with a register destination, bnd on retf, a segment on lea), and
  // other tools print rep and repne where they do nothing (rep ret): they
  // are taken out of the request and written in front by hand.
  bool TakeRefusedPrefixes() {
    const std::size_t before = FPrepend.size;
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
      if ((FRequest.prefixes & attribute) != 0) {
        FRequest.prefixes &= ~attribute;
        FPrepend.bytes[FPrepend.size++] = byte;
      }
    }
    return FPrepend.size != before;
  }

  // Encodes and offers `request` (left unchanged), with the fixes Capstone
  // needs to read the result back.
  bool Encode(const ZydisEncoderRequest& request) {
    ByteString encoded;
    encoded.size = encoded.bytes.size();
    if (!ZYAN_SUCCESS(
            ZydisEncoderEncodeInstruction(&request, encoded.bytes.data(), &encoded.size))) {
      return false;
    }
    if (FBuilt.absolute && !PatchAbsolute(encoded)) {
      return false;
    }
    if (!WithPrepend(encoded)) {
      return false;
    }
    if (FIn.operandBits == 16 && !HasOperandSizePrefix(encoded)) {
      // objdump's retw: the library does not always follow the size hint.
      static constexpr std::uint8_t kOperandSize[] = {0x66};
      if (!Insert(encoded, FIn.info->wait ? 1 : 0, kOperandSize)) {
        return false;
      }
    }
    if (FIn.operandBits == 32 && HasOperandSizePrefix(encoded)) {
      return false; // lidtd, pushd: the 32-bit form
    }
    RegisterFormOfControlMove(encoded);
    if (FIn.strictImmediate) {
      // NASM's strict dword: the immediate at full width.
      ByteString wide;
      if (WidenImmediate(encoded.View(), wide)) {
        encoded = wide;
      }
    }
    if ((FIn.choices & ~(kChooseVex | kChooseEvex)) != 0) {
      ByteString chosen;
      if (ApplyEncodingChoices(encoded.View(), FIn.choices, chosen)) {
        encoded = chosen;
      }
    }
    ByteString canonical;
    if (FIn.info->zydis == ZYDIS_MNEMONIC_NOP && CanonicalNop(encoded.View(), canonical) &&
        OfferWithFixes(canonical)) {
      return true;
    }
    if (!FPatch.opcodes.empty()) {
      ByteString patched;
      return PatchModRmReg(encoded.View(), FPatch.opcodes, FPatch.from, FPatch.to, patched) &&
             OfferWithFixes(patched);
    }
    return OfferWithFixes(encoded);
  }

  // `bytes` written into `encoded` in front of its byte `at`; false when
  // they do not fit.
  static bool Insert(ByteString& encoded, std::size_t at, std::span<const std::uint8_t> bytes) {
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

  // `encoded` with the bytes written by hand in front (fwait, prefix words,
  // prefixes the library refused); false when they cannot go there.
  bool WithPrepend(ByteString& encoded) const {
    if (FPrepend.size == 0) {
      return true;
    }
    const std::size_t at = LegacyPrefixCount(encoded.View());
    const bool vexLike =
        at < encoded.size && (encoded.bytes[at] == 0xC4 || encoded.bytes[at] == 0xC5 ||
                              encoded.bytes[at] == 0x62 || encoded.bytes[at] == 0x8F);
    const bool legacyInFront =
        std::any_of(FPrepend.bytes.begin(), FPrepend.bytes.begin() + FPrepend.size,
                    [](std::uint8_t b) { return b == 0x66 || b == 0xF2 || b == 0xF3; });
    if (vexLike && legacyInFront) {
      return false; // 66, F2 and F3 before VEX, EVEX or XOP do not decode
    }
    return Insert(encoded, 0, FPrepend.View());
  }

  static bool HasOperandSizePrefix(const ByteString& encoded) {
    const std::size_t prefixes = LegacyPrefixCount(encoded.View());
    return std::find(encoded.bytes.begin(),
                     encoded.bytes.begin() + static_cast<std::ptrdiff_t>(prefixes),
                     0x66) != encoded.bytes.begin() + static_cast<std::ptrdiff_t>(prefixes);
  }

  // mov to and from control and debug registers ignores ModRM.mod; the
  // library writes 0, other assemblers and the manual 3 (0F 20 C0).
  static void RegisterFormOfControlMove(ByteString& encoded) {
    const std::size_t at = LegacyPrefixCount(encoded.View());
    if (at + 2 < encoded.size && encoded.bytes[at] == 0x0F && encoded.bytes[at + 1] >= 0x20 &&
        encoded.bytes[at + 1] <= 0x23) {
      encoded.bytes[at + 2] |= 0xC0;
    }
  }

  bool PatchAbsolute(ByteString& encoded) const {
    std::array<std::uint8_t, 4> sentinel{};
    std::array<std::uint8_t, 4> value{};
    for (int i = 0; i < 4; ++i) {
      sentinel[i] = static_cast<std::uint8_t>(kDisplacementSentinel >> (8 * i));
      value[i] = static_cast<std::uint8_t>(FBuilt.absoluteAddress >> (8 * i));
    }
    const auto end = encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size);
    const auto at = std::search(encoded.bytes.begin(), end, sentinel.begin(), sentinel.end());
    if (at == end) {
      return false;
    }
    std::copy(value.begin(), value.end(), at);
    return true;
  }

  bool OfferWithFixes(const ByteString& encoded) {
    if (FSink.Offer(encoded.View())) {
      return true;
    }
    // Capstone 4 misreads some prefix orders the library writes (66 after F2
    // in crc32, F0 before F2 with xacquire): try the others.
    const std::size_t prefixes = LegacyPrefixCount(encoded.View());
    if (prefixes >= 2 && prefixes <= 4) {
      ByteString reordered = encoded;
      auto first = reordered.bytes.begin();
      auto last = first + static_cast<std::ptrdiff_t>(prefixes);
      std::sort(first, last);
      do {
        if (!std::equal(first, last, encoded.bytes.begin()) && FSink.Offer(reordered.View())) {
          return true;
        }
      } while (std::next_permutation(first, last));
    }
    ByteString wide;
    if (WidenImmediate(encoded.View(), wide) && FSink.Offer(wide.View())) {
      return true;
    }
    if (OfferWithRepeatAfterOperandSize(encoded)) {
      return true;
    }
    ByteString modrmForm;
    if (ModRmFormOfDirectMove(encoded, modrmForm) && OfferWithFixes(modrmForm)) {
      return true;
    }
    // Capstone 4 scales some compressed EVEX displacements wrongly; the
    // 32-bit displacement it reads as written.
    const std::size_t at = LegacyPrefixCount(encoded.View());
    ByteString full;
    return at < encoded.size && encoded.bytes[at] == 0x62 && (FIn.choices & kChooseDisp8) == 0 &&
           ApplyEncodingChoices(encoded.View(), kChooseDisp32, full) && FSink.Offer(full.View());
  }

  // Capstone 4 prints 66 F3 89 01 (xrelease mov word ptr [ecx], ax) as
  // mov dword ptr [ecx], ax: a line saying so is those bytes.
  bool OfferWithRepeatAfterOperandSize(const ByteString& encoded) {
    const std::size_t prefixes = LegacyPrefixCount(encoded.View());
    const auto begin = encoded.bytes.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(prefixes);
    const auto at = std::find(begin, end, 0x66);
    if (at == end || std::find(begin, end, 0xF2) != end || std::find(begin, end, 0xF3) != end ||
        encoded.size + 1 > encoded.bytes.size()) {
      return false;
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
      if (FSink.Offer(with.View())) {
        return true;
      }
    }
    return false;
  }

  // mov eax, [0x10] in the ModRM form (8B 05) instead of A1, which Capstone
  // prints alike but misreads with some prefixes.
  static bool ModRmFormOfDirectMove(const ByteString& encoded, ByteString& out) {
    const std::size_t at = LegacyPrefixCount(encoded.View());
    if (at + 5 != encoded.size || encoded.bytes[at] < 0xA0 || encoded.bytes[at] > 0xA3) {
      return false;
    }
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
    return true;
  }

  bool TryHand() {
    // The hand encodings write no prefix words: those the library has not
    // refused yet are not in front either.
    constexpr ZydisInstructionAttributes kUnwritten =
        ZYDIS_ATTRIB_HAS_REP | ZYDIS_ATTRIB_HAS_REPE | ZYDIS_ATTRIB_HAS_REPNE |
        ZYDIS_ATTRIB_HAS_XACQUIRE | ZYDIS_ATTRIB_HAS_XRELEASE | ZYDIS_ATTRIB_HAS_NOTRACK;
    ByteString hand;
    return (FRequest.prefixes & kUnwritten) == 0 && HandEncode(FIn, hand) && WithPrepend(hand) &&
           FSink.Offer(hand.View());
  }

  // xchg eax, eax as other assemblers write it: 90 (66 90 for ax), which
  // Capstone lists as nop. The listing's own xchg  eax, eax is 87 C0.
  bool TryAccumulatorExchange() {
    if (FIn.info->zydis != ZYDIS_MNEMONIC_XCHG || FIn.listingSpacing || FIn.operandCount != 2 ||
        FIn.operands[0].kind != OperandKind::Register ||
        FIn.operands[1].kind != OperandKind::Register ||
        FIn.operands[0].reg != FIn.operands[1].reg ||
        (FIn.operands[0].reg != ZYDIS_REGISTER_EAX && FIn.operands[0].reg != ZYDIS_REGISTER_AX)) {
      return false;
    }
    ByteString nop;
    nop.size = 0;
    if (FIn.operands[0].reg == ZYDIS_REGISTER_AX) {
      nop.bytes[nop.size++] = 0x66;
    }
    nop.bytes[nop.size++] = 0x90;
    return WithPrepend(nop) && FSink.Offer(nop.View());
  }

  // The library writes xchg eax, edi as 87 F8 and xchg edi, eax as 97, which
  // Capstone prints as xchg eax, edi: the operands swapped come first, so that
  // both give the bytes compilers write.
  bool TrySwapped() {
    if ((FIn.info->flags & kCommutes) == 0 || FRequest.operand_count != 2) {
      return false;
    }
    ZydisEncoderRequest r = FRequest;
    std::swap(r.operands[0], r.operands[1]);
    // xchg eax, [ebx]: the register gives the memory's size.
    if (r.operands[0].type == ZYDIS_OPERAND_TYPE_MEMORY && r.operands[0].mem.size == 0 &&
        r.operands[1].type == ZYDIS_OPERAND_TYPE_REGISTER) {
      r.operands[0].mem.size = static_cast<ZyanU16>(RegisterBits(r.operands[1].reg.value) / 8);
    }
    return Encode(r);
  }

  // Capstone leaves st(0) out of some x87 forms: fadd st(1) is fadd st(0),
  // st(1); faddp st(1) is faddp st(1), st(0). Written without operands,
  // fxch, fcom, faddp and their kin mean st(1).
  bool TryStackForms() {
    const bool arith = (FIn.info->flags & kX87Arith) != 0;
    const bool pops = (FIn.info->flags & kPopsStack) != 0;
    ZydisEncoderOperand sti{};
    if (FIn.operandCount == 0 && (FIn.info->flags & kImpliedSt1) != 0) {
      sti.type = ZYDIS_OPERAND_TYPE_REGISTER;
      sti.reg.value = ZYDIS_REGISTER_ST1;
    } else if ((arith || pops) && FIn.operandCount == 1 && FRequest.operand_count == 1 &&
               FIn.operands[0].kind == OperandKind::Register) {
      sti = FRequest.operands[0];
    } else {
      return false;
    }
    ZydisEncoderRequest r = FRequest;
    r.operand_count = 1;
    r.operands[0] = sti;
    if (FIn.operandCount == 0 && Encode(r)) {
      return true;
    }
    r.operand_count = 2;
    ZydisEncoderOperand st0{};
    st0.type = ZYDIS_OPERAND_TYPE_REGISTER;
    st0.reg.value = ZYDIS_REGISTER_ST0;
    r.operands[0] = pops ? sti : st0;
    r.operands[1] = pops ? st0 : sti;
    if (Encode(r)) {
      return true;
    }
    std::swap(r.operands[0], r.operands[1]);
    return Encode(r);
  }

  // Other memory sizes, immediates read as signed at the operand's width, and
  // the explicit mask k0 of EVEX-only forms.
  bool TryVariations() {
    // The 32-bit x87 environment and state (28, 108 bytes) before the 16-bit
    // ones, which print the same but need a 0x66 prefix; the fxsave area (512)
    // and the xsave area the library counts as 576.
    static constexpr std::uint16_t kSizes[] = {4,  1, 2,  8,  16,  10, 6,   32,
                                               64, 0, 28, 14, 108, 94, 512, 576};
    std::array<std::uint16_t, 20> sizes{};
    std::size_t sizeCount = 0;
    if (FBuilt.memoryIndex >= 0) {
      const std::uint16_t written = FRequest.operands[FBuilt.memoryIndex].mem.size;
      sizes[sizeCount++] = written;
      if ((FIn.info->flags & kFar) != 0) {
        sizes[sizeCount++] = 6; // m16:32 before m16:16, which prints the same
      }
      for (std::size_t i = 0; i < FRequest.operand_count; ++i) {
        const ZydisEncoderOperand& op = FRequest.operands[i];
        if (op.type == ZYDIS_OPERAND_TYPE_REGISTER) {
          sizes[sizeCount++] = static_cast<std::uint16_t>(RegisterBits(op.reg.value) / 8);
          break;
        }
      }
      for (const std::uint16_t size : kSizes) {
        if (std::find(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount),
                      size) == sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount)) {
          sizes[sizeCount++] = size;
        }
      }
      // Other sizes also where one is written: Capstone 4 prints some wrongly
      // (fnstsw dword ptr, frstor dword ptr), and only an encoding that
      // prints the written text back is taken for them.
    } else {
      sizes[sizeCount++] = 0;
    }

    const std::size_t immediateCount = FBuilt.immediateIndex >= 0 ? FBuilt.immediateCount : 1;
    const int masks = Maskable() ? 2 : 1;
    for (int mask = 0; mask < masks; ++mask) {
      for (std::size_t s = 0; s < sizeCount; ++s) {
        for (std::size_t k = 0; k < immediateCount; ++k) {
          ZydisEncoderRequest r = FRequest;
          if (FBuilt.memoryIndex >= 0) {
            r.operands[FBuilt.memoryIndex].mem.size = sizes[s];
          }
          if (FBuilt.immediateIndex >= 0) {
            r.operands[FBuilt.immediateIndex].imm.s = FBuilt.immediates[k];
          }
          if (mask == 1) {
            AddMaskK0(r);
          }
          if ((s != 0 || k != 0 || mask != 0) && Encode(r)) {
            return true;
          }
        }
      }
    }
    return false;
  }

  // Relative branches: the 8-bit form where it reaches, else the 32-bit one
  // (the library's own choice can pair the short opcode with a longer
  // displacement), with the displacement counted in 32-bit arithmetic so
  // targets below the start wrap as the processor wraps them.
  EncodeResult Branch() {
    const auto target = static_cast<std::uint64_t>(FIn.operands[0].value);
    const bool shortOnly = (FIn.info->flags & kShortOnly) != 0;
    // xbegin is encoded only with the width left to the library.
    static constexpr ZydisBranchWidth kWidths[] = {ZYDIS_BRANCH_WIDTH_8, ZYDIS_BRANCH_WIDTH_32,
                                                   ZYDIS_BRANCH_WIDTH_16, ZYDIS_BRANCH_WIDTH_NONE};
    const std::uint8_t written = FIn.operands[0].branchWidth;
    for (const ZydisBranchWidth width : kWidths) {
      if ((shortOnly || written == 8) && width != ZYDIS_BRANCH_WIDTH_8) {
        break;
      }
      if (written == 32 && width == ZYDIS_BRANCH_WIDTH_8) {
        continue;
      }
      ZydisEncoderRequest r = FRequest;
      r.branch_width = width;
      r.operands[0].imm.s = 0;
      ByteString probe;
      probe.size = probe.bytes.size();
      if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, probe.bytes.data(), &probe.size))) {
        continue;
      }
      const std::uint64_t next = FAddress + FPrepend.size + probe.size;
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
        const std::uint64_t end = FAddress + FPrepend.size + sized.size;
        r.operands[0].imm.s = SignExtend(target - end, width == ZYDIS_BRANCH_WIDTH_16 ? 16 : 32);
        ByteString again;
        again.size = again.bytes.size();
        if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, again.bytes.data(), &again.size)) ||
            again.size != sized.size) {
          continue;
        }
      }
      if (Encode(r)) {
        return EncodeResult::Taken;
      }
    }
    return EncodeResult::NotTaken;
  }

  const Instruction& FIn;
  std::uint64_t FAddress;
  CandidateSink& FSink;
  EncoderRequest FBuilt;
  ZydisEncoderRequest& FRequest = FBuilt.request; // changed by Run as it goes
  struct ModRmPatch {
    std::span<const std::uint8_t> opcodes;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
  } FPatch;
  ByteString FPrepend;
};

} // namespace

EncodeResult EncodeInstruction(const Instruction& in, std::uint64_t address, CandidateSink& sink) {
  return Encoder(in, address, sink).Run();
}

} // namespace bytesetasm::assembler
