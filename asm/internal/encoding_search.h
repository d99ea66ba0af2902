// One instruction's search for an encoding that Capstone prints back: the
// library's request built from the instruction, the bytes written by hand in
// front, and how a candidate is encoded and offered. What the search tries,
// in which order, is search_order.h's.
#pragma once

#include "asm/internal/byte_string.h"
#include "asm/internal/candidate_sink.h"
#include "asm/internal/encoder.h"
#include "asm/internal/encoder_request.h"
#include "asm/internal/instruction.h"

#include <cstdint>
#include <optional>
#include <span>

namespace bytesetasm::assembler {

struct EncodingSearch {
  EncodingSearch(const Instruction& instruction, std::uint64_t at, CandidateSink& to)
      : in(instruction), address(at), sink(to) {}

  // Encodes `r` with the library, completes the bytes as the line asks (the
  // bytes in front, an absolute address, the operand size written, the
  // pseudo-prefixes) and offers them through the fixes. False when the
  // library has no encoding or the sink took none.
  bool Encode(const ZydisEncoderRequest& r);
  // `candidate` offered through the fixes (kFixes) from the fix `firstFix` on.
  bool Offer(const ByteString& candidate, std::size_t firstFix = 0);
  // The bytes `encode` writes by hand for the instruction, offered as they
  // are (with the bytes in front); false when it writes none or the sink
  // does not take them.
  bool OfferByHand(bool (*encode)(const Instruction& in, ByteString& out));
  // `candidate` with the bytes written by hand in front (fwait, prefix
  // words, prefixes the library refused); false when they cannot go there.
  bool WithPrepend(ByteString& candidate) const;

  // A register operand is a vector register.
  bool Vector() const;
  // Vector forms without a written mask may be EVEX-only ones, which the
  // library encodes only with the mask k0 written out.
  bool Maskable() const;

  const Instruction& in;
  const std::uint64_t address;
  CandidateSink& sink;
  EncoderRequest built;
  ZydisEncoderRequest& request = built.request; // changed by the search as it goes
  // Forms the library writes only with another ModRM.reg (sal as shl, mov to
  // cs as mov to ds): the candidate's ModRM.reg `from` made `to`.
  struct ModRmPatch {
    std::span<const std::uint8_t> opcodes;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
  } patch;
  ByteString prepend;
};

// A way to encode: the search's result, or nothing to let the next one try.
using EncodeStrategy = std::optional<EncodeResult> (*)(EncodingSearch&);

// What a fix did with a candidate: the sink took it; it did not, and the next
// fix may try; or it did not and no later fix applies.
enum class FixOutcome { Taken, GoOn, Stop };

// A way to offer a candidate. `next`: the fix after this one, where a
// changed candidate goes on.
using CandidateFix = FixOutcome (*)(EncodingSearch& s, const ByteString& candidate,
                                    std::size_t next);

inline std::optional<EncodeResult> TakenIf(bool taken) {
  return taken ? std::optional(EncodeResult::Taken) : std::nullopt;
}

inline FixOutcome TakenOrGoOn(bool taken) {
  return taken ? FixOutcome::Taken : FixOutcome::GoOn;
}

// The library takes the mask as the operand after the destination.
void AddMaskK0(ZydisEncoderRequest& r);

// `bytes` written into `encoded` in front of its byte `at`; false when they
// do not fit.
bool Insert(ByteString& encoded, std::size_t at, std::span<const std::uint8_t> bytes);

} // namespace bytesetasm::assembler
