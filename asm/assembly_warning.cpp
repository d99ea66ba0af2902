#include "asm/assembly_warning.h"

#include <cstdio>

namespace bytesetasm::assembler {

std::string AddressText(std::uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
  return text;
}

std::string EnglishMessage(const AssemblyWarning& warning) {
  return "warning: line " + std::to_string(warning.line) + ": branch target " +
         AddressText(warning.target) + " is inside the instruction at line " +
         std::to_string(warning.targetLine) +
         "; the code before it may have changed length (give the original bytes, or use a label)";
}

std::string ChineseMessage(const AssemblyWarning& warning) {
  return "警告：第 " + std::to_string(warning.line) + " 行：跳转目标 " +
         AddressText(warning.target) + " 位于第 " + std::to_string(warning.targetLine) +
         " 行的指令内部；它之前的代码长度可能已改变（请给出原字节集，或使用标号）";
}

} // namespace bytesetasm::assembler
