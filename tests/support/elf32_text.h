// Real 32-bit x86 code for tests and benchmarks: the .text section of a 32-bit
// ELF file, such as Debian's i386 libc (package libc6-i386).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bytesetasm::testing {

struct CodeSection {
  std::uint32_t address = 0; // the section's virtual address
  std::vector<std::uint8_t> bytes;
};

// The named section of a 32-bit little-endian ELF file, or nothing when the
// file cannot be read, is not such a file or has no such section.
std::optional<CodeSection> ReadElf32Section(const std::string& path,
                                            const std::string& name = ".text");

// The first existing path of a 32-bit system library, such as "libc.so.6",
// in the usual 32-bit library folders; empty when none exists.
std::string FindLib32(const std::string& fileName);

} // namespace bytesetasm::testing
