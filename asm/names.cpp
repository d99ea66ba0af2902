/*
 * Recognizes the words of an instruction line: registers, operand sizes, prefixes and encoding
 * choices. Register names come from Zydis and sit in a hash map built on first use, while the
 * other words are in short fixed lists searched from the front. The lookups compare exactly, so a
 * word goes through ToLower first. An unknown word yields an empty value, such as
 * ZYDIS_REGISTER_NONE, nullopt or 0, and not an error.
 */
#include "asm/internal/names.h"

#include "asm/internal/string_hash.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

using RegisterMap = std::unordered_map<std::string, ZydisRegister, NameHash, std::equal_to<>>;

RegisterMap MakeRegisterMap() {
  RegisterMap map;
  // NONE is left out, so FindRegister can return it to mean that no register has the name.
  for (int i = ZYDIS_REGISTER_NONE + 1; i <= ZYDIS_REGISTER_MAX_VALUE; ++i) {
    const auto reg = static_cast<ZydisRegister>(i);
    if (const char* name = ZydisRegisterGetString(reg)) {
      map.emplace(name, reg);
    }
  }
  return map;
}

} // namespace

// The result points into the caller's buffer and changes when that buffer is reused. A word longer
// than 32 characters is cut to its first 32, and only ASCII letters are converted.
std::string_view ToLower(std::string_view word, char (&buffer)[32]) {
  const std::size_t n = std::min(word.size(), sizeof buffer);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = word[i];
    buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return {buffer, n};
}

ZydisRegister FindRegister(std::string_view lowerName) {
  static const RegisterMap map = MakeRegisterMap();
  const auto found = map.find(lowerName);
  return found == map.end() ? ZYDIS_REGISTER_NONE : found->second;
}

// The mode is passed because Zydis gives some registers, such as the control registers, another
// width in 64-bit code.
unsigned RegisterBits(ZydisRegister reg) {
  return ZydisRegisterGetWidth(ZYDIS_MACHINE_MODE_LEGACY_32, reg);
}

bool IsSegmentRegister(ZydisRegister reg) {
  return ZydisRegisterGetClass(reg) == ZYDIS_REGCLASS_SEGMENT;
}

bool IsVectorRegister(ZydisRegister reg) {
  const ZydisRegisterClass regClass = ZydisRegisterGetClass(reg);
  return regClass == ZYDIS_REGCLASS_XMM || regClass == ZYDIS_REGCLASS_YMM ||
         regClass == ZYDIS_REGCLASS_ZMM;
}

// Several words share a size, and xword is the 10-byte x87 size here, not 16 as xmmword is.
std::optional<std::uint16_t> SizeWordBytes(std::string_view lowerName) {
  static constexpr std::pair<std::string_view, std::uint16_t> kWords[] = {
      {"byte", 1},     {"word", 2},   {"dword", 4},    {"fword", 6},  {"qword", 8},
      {"tbyte", 10},   {"xword", 10}, {"xmmword", 16}, {"oword", 16}, {"ymmword", 32},
      {"zmmword", 64}, {"tword", 10}, {"mmword", 8},   {"yword", 32}, {"zword", 64},
  };
  for (const auto& [name, bytes] : kWords) {
    if (name == lowerName) {
      return bytes;
    }
  }
  return std::nullopt;
}

// rep, repe and repz give the same bits because they are one prefix byte, F3. 0 means the word is
// not a prefix.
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
  return 0;
}

// The segment names here are register names as well, so the caller has to know from the word's
// position which of the two is meant.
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

// vex and vex2 make the same choice, while vex3 has its own. 0 means the word chooses nothing.
std::uint8_t EncodingChoiceBits(std::string_view lowerName) {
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
