// Where the encoder offers the encodings it finds for one instruction.
#pragma once

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

class CandidateSink {
public:
  // True when `bytes` are taken and no further candidate is wanted.
  virtual bool Offer(std::span<const std::uint8_t> bytes) = 0;

protected:
  ~CandidateSink() = default;
};

} // namespace bytesetasm::assembler
