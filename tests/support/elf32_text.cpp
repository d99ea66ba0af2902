/*
 * Reads one named section out of a 32-bit ELF file and finds such files in the system's library
 * folders. ReadElf32Section loads the whole file, checks the header, finds the section name table
 * and walks the section headers until a name matches. Numbers go through Load, which checks the
 * file's bounds, and failures come back as nullopt.
 */
#include "tests/support/elf32_text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bytesetasm::testing {

namespace {

// Gives zero when the value would run past the end of the file. The copy through memcpy allows
// offsets that are not aligned for T.
template <typename T> T Load(const std::vector<char>& file, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= file.size()) {
    std::memcpy(&value, file.data() + offset, sizeof(T));
  }
  return value;
}

} // namespace

std::optional<CodeSection> ReadElf32Section(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  const std::vector<char> file{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
  // ELF32 (class 1), little-endian (data 1).
  if (file.size() < 52 ||
      std::memcmp(file.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      file[4] != 1 || file[5] != 1) {
    return std::nullopt;
  }
  const auto shoff = Load<std::uint32_t>(file, 32);
  const auto shentsize = Load<std::uint16_t>(file, 46);
  const auto shnum = Load<std::uint16_t>(file, 48);
  const auto shstrndx = Load<std::uint16_t>(file, 50);
  // An ELF32 section header is 40 bytes, and the fields read below lie within it. The name table's
  // index has to be one of the headers.
  if (shentsize < 40 || shstrndx >= shnum) {
    return std::nullopt;
  }
  const std::size_t namesOffset =
      Load<std::uint32_t>(file, shoff + std::size_t{shstrndx} * shentsize + 16);
  for (std::size_t i = 0; i < shnum; ++i) {
    const std::size_t header = shoff + i * shentsize;
    const std::size_t nameOffset = namesOffset + Load<std::uint32_t>(file, header);
    if (nameOffset >= file.size()) {
      continue;
    }
    // The compare includes the terminating zero, so ".text" does not match ".text.unlikely"; the
    // limit keeps it inside the file.
    if (std::strncmp(file.data() + nameOffset, name.c_str(), file.size() - nameOffset) != 0) {
      continue;
    }
    const auto address = Load<std::uint32_t>(file, header + 12);
    const auto offset = Load<std::uint32_t>(file, header + 16);
    const auto size = Load<std::uint32_t>(file, header + 20);
    // Widened before adding, so with a 64-bit size_t the sum cannot wrap around and pass the
    // check.
    if (std::size_t{offset} + size > file.size()) {
      return std::nullopt;
    }
    CodeSection section;
    section.address = address;
    section.bytes.assign(file.begin() + offset, file.begin() + offset + size);
    return section;
  }
  return std::nullopt;
}

std::string FindLib32(const std::string& fileName) {
  for (const char* dir :
       {"/usr/lib32", "/lib32", "/usr/lib/i386-linux-gnu", "/lib/i386-linux-gnu"}) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / fileName;
    // With an error code, exists reports a folder it cannot query as false instead of throwing,
    // and the search goes on.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) {
      return candidate.string();
    }
  }
  return {};
}

} // namespace bytesetasm::testing
