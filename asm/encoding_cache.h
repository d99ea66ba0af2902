// The bytes of lines already assembled, by their text. Outside relative
// branches an instruction's encoding and Capstone's text of it do not depend
// on its address in 32-bit mode, so a line met again (push  ebp, ret, the
// same load from the same frame slot) takes the bytes checked the first time
// instead of being parsed, encoded and decoded once more. Real listings
// repeat most of their lines: in 1 MiB of libstdc++ code 20,595 texts make
// 284,550 lines outside branches.
#pragma once

#include "asm/hand_encodings.h"
#include "asm/string_hash.h"

#include <string_view>
#include <unordered_map>

namespace bytesetasm::assembler {

class EncodingCache {
public:
  // The bytes of `line`, or nullptr when it has not been kept.
  const ByteString* Find(std::string_view line) const {
    const auto found = FBytes.find(line);
    return found == FBytes.end() ? nullptr : &found->second;
  }

  // Keeps the checked bytes of an instruction line that is no relative branch;
  // `line` must outlive the cache. Beyond a bound, lines are no longer kept.
  void Keep(std::string_view line, const ByteString& bytes) {
    if (FBytes.size() < kMaxLines) {
      FBytes.emplace(line, bytes);
    }
  }

private:
  static constexpr std::size_t kMaxLines = 1 << 17;
  std::unordered_map<std::string_view, ByteString, NameHash> FBytes;
};

} // namespace bytesetasm::assembler
