// What an assembly tells about code it did produce: a numeric branch target
// inside one of the assembled instructions, which is where the written
// address pointed only if nothing before it changed length.
#pragma once

#include <cstdint>
#include <string>

namespace bytesetasm::assembler {

struct AssemblyWarning {
  int line = 0; // 1-based: the branch
  std::uint64_t target = 0;
  int targetLine = 0; // 1-based: the instruction the target is inside
};

// "warning: line L: branch target 0x6 is inside the instruction at line M; ..."
std::string EnglishMessage(const AssemblyWarning& warning);
// The same for the window, in Chinese.
std::string ChineseMessage(const AssemblyWarning& warning);

// "0x6": how messages write an address.
std::string AddressText(std::uint64_t address);

} // namespace bytesetasm::assembler
