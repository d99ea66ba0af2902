#include "tests/support/elf32_functions.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace bytesetasm::testing {

std::vector<Function> ReadElf32Functions(const std::string& path, const CodeSection& text) {
  const auto symbols = ReadElf32Section(path, ".dynsym");
  const auto names = ReadElf32Section(path, ".dynstr");
  if (!symbols || !names) {
    return {};
  }
  constexpr std::size_t kEntry = 16; // Elf32_Sym
  constexpr std::uint8_t kFunction = 2;
  std::vector<Function> functions;
  std::set<std::uint32_t> starts;
  for (std::size_t at = 0; at + kEntry <= symbols->bytes.size(); at += kEntry) {
    std::uint32_t field[3];
    std::memcpy(field, symbols->bytes.data() + at, sizeof field);
    const auto [name, address, size] = field;
    const std::uint8_t info = symbols->bytes[at + 12];
    if ((info & 0xF) != kFunction || size == 0 || address < text.address ||
        address - text.address + std::uint64_t{size} > text.bytes.size() ||
        name >= names->bytes.size() || !starts.insert(address).second) {
      continue;
    }
    const auto nameStart = names->bytes.begin() + name;
    Function function;
    function.name.assign(nameStart, std::find(nameStart, names->bytes.end(), std::uint8_t{0}));
    function.address = address;
    const auto start = text.bytes.begin() + (address - text.address);
    function.bytes.assign(start, start + size);
    functions.push_back(std::move(function));
  }
  std::sort(functions.begin(), functions.end(),
            [](const Function& a, const Function& b) { return a.address < b.address; });
  return functions;
}

} // namespace bytesetasm::testing
