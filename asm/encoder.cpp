// The search's walk through search_order.h's tables, and how a candidate
// is encoded, completed and offered.
#include "asm/internal/encoder.h"

#include "asm/internal/encoding_choices.h"
#include "asm/internal/encoding_search.h"
#include "asm/internal/hand_encodings.h"
#include "asm/internal/registers.h"
#include "asm/internal/search_order.h"

#include <algorithm>
#include <array>
#include <iterator>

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

// The strategies in order until one gives a result; NotTaken when none did.
EncodeResult EachStrategy(EncodingSearch& s) {
  for (const SearchStep& strategy : kStrategies) {
    if (const std::optional<EncodeResult> result = strategy.run(s)) {
      return *result;
    }
  }
  return EncodeResult::NotTaken;
}

// The strategies for each broadcast count where a broadcast is written
// without one (DWORD BCST); NotTaken when none took.
EncodeResult EachBroadcastCount(EncodingSearch& s) {
  const auto memory =
      std::find_if(s.in.operands.begin(), s.in.operands.begin() + s.in.operandCount,
                   [](const Operand& op) { return op.kind == OperandKind::Memory; });
  const bool anyCount = s.built.memoryIndex >= 0 &&
                        memory != s.in.operands.begin() + s.in.operandCount &&
                        memory->broadcast == kAnyBroadcast;
  if (!anyCount) {
    return EachStrategy(s);
  }
  static constexpr ZydisBroadcastMode kModes[] = {
      ZYDIS_BROADCAST_MODE_1_TO_16, ZYDIS_BROADCAST_MODE_1_TO_8, ZYDIS_BROADCAST_MODE_1_TO_4,
      ZYDIS_BROADCAST_MODE_1_TO_2, ZYDIS_BROADCAST_MODE_1_TO_32};
  for (const ZydisBroadcastMode mode : kModes) {
    s.request.evex.broadcast = mode;
    const EncodeResult result = EachStrategy(s);
    if (result != EncodeResult::NotTaken) {
      return result;
    }
  }
  return EncodeResult::NotTaken;
}

} // namespace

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
  for (const SearchStep& preparation : kPreparations) {
    if (const std::optional<EncodeResult> result = preparation.run(s)) {
      return *result;
    }
  }
  for (const SearchPass& pass : kPasses) {
    if (pass.prepare(s)) {
      const EncodeResult result = EachBroadcastCount(s);
      if (result != EncodeResult::NotTaken) {
        return result;
      }
    }
  }
  return EncodeResult::NotTaken;
}

} // namespace bytesetasm::assembler
