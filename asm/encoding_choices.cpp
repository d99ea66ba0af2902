#include "asm/internal/encoding_choices.h"

#include "asm/internal/instruction.h"
#include "asm/internal/zydis_decoding.h"

#include <algorithm>
#include <optional>

namespace bytesetasm::assembler {

namespace {

// The encoding as one whole instruction.
std::optional<ZydisDecoding> Decode(std::span<const std::uint8_t> bytes) {
  std::optional<ZydisDecoding> d = DecodeWithZydis(bytes);
  if (d && d->insn.length != bytes.size()) {
    return std::nullopt;
  }
  return d;
}

void Copy(std::span<const std::uint8_t> from, ByteString& out) {
  out.size = from.size();
  std::copy(from.begin(), from.end(), out.bytes.begin());
}

// The two-byte VEX prefix C5 written as the three-byte C4 one.
void ThreeByteVex(const ZydisDecoding& d, ByteString& bytes) {
  const std::size_t at = d.insn.raw.prefix_count;
  if (d.insn.encoding != ZYDIS_INSTRUCTION_ENCODING_VEX || bytes.bytes[at] != 0xC5 ||
      bytes.size + 1 > bytes.bytes.size()) {
    return;
  }
  const std::uint8_t rvvvvlpp = bytes.bytes[at + 1];
  std::copy_backward(bytes.bytes.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     bytes.bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size),
                     bytes.bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size + 1));
  bytes.bytes[at] = 0xC4;
  bytes.bytes[at + 1] = static_cast<std::uint8_t>((rvvvvlpp & 0x80) | 0x61); // X, B set, map 0F
  bytes.bytes[at + 2] = static_cast<std::uint8_t>(rvvvvlpp & 0x7F);          // W0
  ++bytes.size;
}

// `bytes` with ModRM.mod `mod` (1 or 2) and the displacement field `field`
// written in its width; false when it does not fit.
bool WithDisplacementField(const ZydisDecoding& d, const ByteString& bytes, std::uint8_t mod,
                           std::int64_t field, ByteString& out) {
  std::size_t dispAt = d.insn.raw.disp.offset;
  const std::size_t dispSize = d.insn.raw.disp.size / 8;
  if (dispSize == 0) {
    // After the ModRM and the SIB, if any.
    dispAt = d.insn.raw.modrm.offset + 1 + (d.insn.raw.sib.offset != 0 ? 1 : 0);
  }
  const unsigned newSize = mod == 2 ? 4 : 1;
  if (bytes.size - dispSize + newSize > out.bytes.size()) {
    return false;
  }
  out.size = 0;
  for (std::size_t i = 0; i < dispAt; ++i) {
    out.bytes[out.size++] = bytes.bytes[i];
  }
  for (unsigned i = 0; i < newSize; ++i) {
    out.bytes[out.size++] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(field) >> (8 * i));
  }
  for (std::size_t i = dispAt + dispSize; i < bytes.size; ++i) {
    out.bytes[out.size++] = bytes.bytes[i];
  }
  out.bytes[d.insn.raw.modrm.offset] =
      static_cast<std::uint8_t>((out.bytes[d.insn.raw.modrm.offset] & 0x3F) | (mod << 6));
  return true;
}

// The displacement byte that stands for `value`: EVEX scales it by the size
// of the memory operand or of its element (N), so it is value / N there.
std::optional<std::int64_t> DisplacementByte(const ZydisDecoding& d, const ByteString& bytes,
                                             std::int64_t value) {
  std::int64_t scale = 1;
  if (d.insn.encoding == ZYDIS_INSTRUCTION_ENCODING_EVEX) {
    // N is what a displacement byte of 1 stands for.
    ByteString probe;
    std::optional<ZydisDecoding> probed;
    if (!WithDisplacementField(d, bytes, 1, 1, probe) || !(probed = Decode(probe.View()))) {
      return std::nullopt;
    }
    for (std::size_t i = 0; i < probed->insn.operand_count_visible; ++i) {
      if (probed->operands[i].type == ZYDIS_OPERAND_TYPE_MEMORY) {
        scale = probed->operands[i].mem.disp.value;
      }
    }
    if (scale <= 0 || value % scale != 0) {
      return std::nullopt;
    }
  }
  const std::int64_t field = value / scale;
  if (field < -128 || field > 127) {
    return std::nullopt;
  }
  return field;
}

// The displacement written in `width` bytes (1 or 4) where the memory
// operand's ModRM can say so (a compressed byte on EVEX); 32-bit addressing
// only.
void DisplacementWidth(const ZydisDecoding& d, unsigned width, ByteString& bytes) {
  if (!d.insn.raw.modrm.offset || d.insn.address_width != 32 || d.insn.raw.modrm.mod == 3) {
    return;
  }
  const ZydisDecodedOperand* memory = nullptr;
  for (std::size_t i = 0; i < d.insn.operand_count_visible; ++i) {
    if (d.operands[i].type == ZYDIS_OPERAND_TYPE_MEMORY &&
        (d.operands[i].mem.type == ZYDIS_MEMOP_TYPE_MEM ||
         d.operands[i].mem.type == ZYDIS_MEMOP_TYPE_VSIB)) {
      memory = &d.operands[i];
    }
  }
  if (memory == nullptr || memory->mem.base == ZYDIS_REGISTER_NONE) {
    return; // an absolute address has a 32-bit displacement anyway
  }
  const std::uint8_t mod = d.insn.raw.modrm.mod;
  const std::int64_t value = memory->mem.disp.value;
  std::int64_t field = value;
  std::uint8_t newMod = 2;
  if (width == 1) {
    const std::optional<std::int64_t> byte = DisplacementByte(d, bytes, value);
    if (!byte) {
      return; // no byte stands for it: kept as it is, as GNU as keeps it
    }
    field = *byte;
    newMod = 1;
  }
  ByteString out;
  if (newMod != mod && WithDisplacementField(d, bytes, newMod, field, out)) {
    bytes = out;
  }
}

// Whether the opcode of a register-to-register form is the one that loads
// (ModRM.rm is the source); nothing when it has no twin that stores.
std::optional<bool> LoadForm(const ZydisDecoding& d, std::uint8_t opcode) {
  if (d.insn.opcode_map == ZYDIS_OPCODE_MAP_DEFAULT) {
    if ((opcode < 0x40 && (opcode & 7) < 4) || (opcode >= 0x88 && opcode <= 0x8B)) {
      return (opcode & 2) != 0;
    }
    return std::nullopt;
  }
  if (d.insn.opcode_map == ZYDIS_OPCODE_MAP_0F) {
    switch (opcode) {
    case 0x10:
    case 0x28:
    case 0x6F:
      return true;
    case 0x11:
    case 0x29:
    case 0x7F:
      return false;
    default:
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The register-to-register form that loads or the one that stores, or the
// other one of the two.
void Direction(const ZydisDecoding& d, std::uint8_t choices, ByteString& bytes) {
  if (!d.insn.raw.modrm.offset || d.insn.raw.modrm.mod != 3) {
    return;
  }
  const std::size_t modrmAt = d.insn.raw.modrm.offset;
  const std::uint8_t opcode = bytes.bytes[modrmAt - 1];
  const std::optional<bool> load = LoadForm(d, opcode);
  if (!load) {
    return;
  }
  const bool wantLoad = (choices & kChooseLoad) != 0    ? true
                        : (choices & kChooseStore) != 0 ? false
                                                        : !*load;
  if (wantLoad == *load) {
    return;
  }
  std::uint8_t twin = 0;
  if (d.insn.opcode_map == ZYDIS_OPCODE_MAP_DEFAULT) {
    twin = static_cast<std::uint8_t>(opcode ^ 2);
  } else {
    twin = opcode == 0x10   ? 0x11
           : opcode == 0x11 ? 0x10
           : opcode == 0x28 ? 0x29
           : opcode == 0x29 ? 0x28
           : opcode == 0x6F ? 0x7F
                            : 0x6F;
  }
  const std::uint8_t modrm = bytes.bytes[modrmAt];
  bytes.bytes[modrmAt - 1] = twin;
  bytes.bytes[modrmAt] = static_cast<std::uint8_t>(0xC0 | ((modrm & 7) << 3) | ((modrm >> 3) & 7));
}

} // namespace

bool ApplyEncodingChoices(std::span<const std::uint8_t> encoded, std::uint8_t choices,
                          ByteString& out) {
  const std::optional<ZydisDecoding> d = Decode(encoded);
  Copy(encoded, out);
  if (!d) {
    return false;
  }
  if ((choices & (kChooseLoad | kChooseStore | kChooseSwapped)) != 0) {
    Direction(*d, choices, out);
  }
  if ((choices & (kChooseDisp8 | kChooseDisp32)) != 0) {
    DisplacementWidth(*d, (choices & kChooseDisp32) != 0 ? 4 : 1, out);
  }
  if ((choices & kChooseVex3) != 0) {
    // Last: the offsets above are those of the two-byte prefix.
    ThreeByteVex(*d, out);
  }
  return out.size != encoded.size() ||
         !std::equal(encoded.begin(), encoded.end(), out.bytes.begin());
}

} // namespace bytesetasm::assembler
