#include "asm/internal/registers.h"

#include "asm/internal/string_hash.h"

#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

using RegisterMap = std::unordered_map<std::string, ZydisRegister, NameHash, std::equal_to<>>;

RegisterMap MakeRegisterMap() {
  RegisterMap map;
  for (int i = ZYDIS_REGISTER_NONE + 1; i <= ZYDIS_REGISTER_MAX_VALUE; ++i) {
    const auto reg = static_cast<ZydisRegister>(i);
    if (const char* name = ZydisRegisterGetString(reg)) {
      map.emplace(name, reg);
    }
  }
  return map;
}

} // namespace

ZydisRegister FindRegister(std::string_view lowerName) {
  static const RegisterMap map = MakeRegisterMap();
  const auto found = map.find(lowerName);
  return found == map.end() ? ZYDIS_REGISTER_NONE : found->second;
}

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

} // namespace bytesetasm::assembler
