// The search's first strategy (search_order.h): a relative branch in the
// shortest form that reaches its target.
#include "asm/internal/relative_branch.h"
#include "asm/internal/search_order.h"
#include "asm/internal/sign_extend.h"

namespace bytesetasm::assembler {

namespace {

// The length of the library's encoding of `r`; 0 when it has none.
std::size_t EncodedLength(const ZydisEncoderRequest& r) {
  ByteString encoded;
  encoded.size = encoded.bytes.size();
  if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, encoded.bytes.data(), &encoded.size))) {
    return 0;
  }
  return encoded.size;
}

// From `next` to `target` at `width`, counted in 32-bit arithmetic so that
// targets below the start wrap as the processor wraps them; nothing where
// the 16-bit form cannot reach (a target from 0x10000 on).
std::optional<std::int64_t> DisplacementAt(ZydisBranchWidth width, std::uint64_t target,
                                           std::uint64_t next) {
  if (width == ZYDIS_BRANCH_WIDTH_16) {
    if (target > 0xFFFF) {
      return std::nullopt;
    }
    return SignExtend(target - next, 16);
  }
  return SignExtend(target - next, 32);
}

// Left a choice, the library picks the form by the displacement: one
// counted from the end of the 8-bit probe (`probeLength` bytes) can come
// out in the near form, 3 (jmp) or 4 (jcc) bytes short of the target.
// Counted again from the end of the form it picks; false when the library
// has no encoding or then picks another form.
bool CountedFromItsForm(const EncodingSearch& s, ZydisEncoderRequest& r, ZydisBranchWidth width,
                        std::uint64_t target, std::size_t probeLength) {
  const std::size_t length = EncodedLength(r);
  if (length == 0) {
    return false;
  }
  if (length != probeLength) {
    const std::uint64_t end = s.address + s.prepend.size + length;
    r.operands[0].imm.s = SignExtend(target - end, width == ZYDIS_BRANCH_WIDTH_16 ? 16 : 32);
    return EncodedLength(r) == length;
  }
  return true;
}

} // namespace

// Relative branches: the 8-bit form where it reaches, else the 32-bit one
// (the library's own choice can pair the short opcode with a longer
// displacement). A branch is encoded by this row alone.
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
    const std::size_t probe = EncodedLength(r);
    const std::optional<std::int64_t> displacement =
        probe == 0 ? std::nullopt
                   : DisplacementAt(width, target, s.address + s.prepend.size + probe);
    if (!displacement) {
      continue;
    }
    if (width == ZYDIS_BRANCH_WIDTH_8 && (*displacement < -128 || *displacement > 127)) {
      if (shortOnly || written == 8) {
        return EncodeResult::OutOfReach;
      }
      continue;
    }
    r.operands[0].imm.s = *displacement;
    if (CountedFromItsForm(s, r, width, target, probe) && s.Encode(r)) {
      return EncodeResult::Taken;
    }
  }
  return EncodeResult::NotTaken;
}

} // namespace bytesetasm::assembler
