#include "asm/internal/size_words.h"

#include <utility>

namespace bytesetasm::assembler {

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

} // namespace bytesetasm::assembler
