// The search's preparations, run once for an instruction, and its passes
// (search_order.h).
#include "asm/internal/hand_encodings.h"
#include "asm/internal/search_order.h"

#include <array>
#include <utility>

namespace bytesetasm::assembler {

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

// The request as the preparations left it.
bool RequestAsBuilt(EncodingSearch& /*s*/) {
  return true;
}

// Capstone prints prefixes the library refuses to put on some instructions
// (lock with a register destination, bnd on retf, a segment on lea), and
// other tools print rep and repne where they do nothing (rep ret): they
// are taken out of the request and written in front by hand, and the
// strategies run once more; false when the request has none of them.
bool RefusedPrefixesByHand(EncodingSearch& s) {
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
  return s.prepend.size != before;
}

} // namespace bytesetasm::assembler
