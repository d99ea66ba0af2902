// The strategies of the search (search_order.h) that answer no quirk of
// Capstone's: the library's encoding, the hand encodings, and the guesses
// and patches of vector forms.
#include "asm/internal/hand_encodings.h"
#include "asm/internal/registers.h"
#include "asm/internal/search_order.h"

#include <algorithm>
#include <array>

namespace bytesetasm::assembler {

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

namespace {

bool IsVexGather(ZydisMnemonic m) {
  return m == ZYDIS_MNEMONIC_VGATHERDPS || m == ZYDIS_MNEMONIC_VGATHERDPD ||
         m == ZYDIS_MNEMONIC_VGATHERQPS || m == ZYDIS_MNEMONIC_VGATHERQPD ||
         m == ZYDIS_MNEMONIC_VPGATHERDD || m == ZYDIS_MNEMONIC_VPGATHERDQ ||
         m == ZYDIS_MNEMONIC_VPGATHERQD || m == ZYDIS_MNEMONIC_VPGATHERQQ;
}

} // namespace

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

} // namespace bytesetasm::assembler
