/*
 * Looks up the words that may stand in front of an instruction in small constant tables and turns
 * them into prefix bits, a raw prefix byte or encoding choices. Matching is exact and by linear
 * search, so callers must pass the word in lower case. The lookups share no state and can be tried
 * in any order.
 */
#include "asm/internal/prefix_words.h"

#include "asm/internal/instruction.h"

#include <utility>

namespace bytesetasm::assembler {

// Synonyms share one bit: repe and repz both give kPrefixRep, so the spelling can't be recovered
// from the result.
std::uint16_t PrefixWordBits(std::string_view lowerName) {
  static constexpr std::pair<std::string_view, std::uint16_t> kWords[] = {
      {"lock", kPrefixLock},       {"rep", kPrefixRep},           {"repe", kPrefixRep},
      {"repz", kPrefixRep},        {"repne", kPrefixRepne},       {"repnz", kPrefixRepne},
      {"bnd", kPrefixBnd},         {"xacquire", kPrefixXacquire}, {"xrelease", kPrefixXrelease},
      {"notrack", kPrefixNotrack},
  };
  for (const auto& [name, bits] : kWords) {
    if (name == lowerName) {
      return bits;
    }
  }
  // Zero means no prefix word, so a table entry must have nonzero bits.
  return 0;
}

std::optional<std::uint8_t> RawPrefixByte(std::string_view lowerName) {
  static constexpr std::pair<std::string_view, std::uint8_t> kWords[] = {
      {"es", 0x26}, {"cs", 0x2E},     {"ss", 0x36},  {"ds", 0x3E},     {"fs", 0x64},
      {"gs", 0x65}, {"data16", 0x66}, {"o16", 0x66}, {"addr16", 0x67}, {"a16", 0x67},
  };
  for (const auto& [name, byte] : kWords) {
    if (name == lowerName) {
      return byte;
    }
  }
  return std::nullopt;
}

std::uint8_t EncodingChoiceBits(std::string_view lowerName) {
  // vex and vex2 make the same choice; only vex3 has its own.
  static constexpr std::pair<std::string_view, std::uint8_t> kWords[] = {
      {"vex", kChooseVex},     {"vex2", kChooseVex},      {"vex3", kChooseVex3},
      {"evex", kChooseEvex},   {"load", kChooseLoad},     {"store", kChooseStore},
      {"disp8", kChooseDisp8}, {"disp32", kChooseDisp32},
  };
  for (const auto& [name, bits] : kWords) {
    if (name == lowerName) {
      return bits;
    }
  }
  return 0;
}

} // namespace bytesetasm::assembler
