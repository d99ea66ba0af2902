// The functions a 32-bit ELF file exports, with their bytes: real code cut
// where its compiler cut it, for tests that need whole functions (listed at
// their own address, or one function's bytes given for another's text).
#pragma once

#include "tests/support/elf32_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::testing {

struct Function {
  std::string name;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
};

// The functions of .dynsym that lie within `text` (the file's .text), one a
// start address (the first name met for it), in address order. Empty when
// the file has no such table.
std::vector<Function> ReadElf32Functions(const std::string& path, const CodeSection& text);

} // namespace bytesetasm::testing
