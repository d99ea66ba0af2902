// A transparent hash for the name tables, so that lookups by string_view need
// no std::string. FNV-1a: the names are short, and lookups run for every word
// of every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
  }
};

} // namespace bytesetasm::assembler
