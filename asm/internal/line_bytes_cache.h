// The bytes of lines met before, by their code (source_lines.h). Outside
// relative branches (relative_branch.h) an instruction's bytes and
// Capstone's text of them do not depend on the address in 32-bit mode, and
// the bytes of a whole instruction decode the same whatever follows them. So
// a line met again takes the bytes found the first time: in the original's
// listing (original_code.h) the bytes a text was decoded from, in the layout
// the bytes a text was encoded and checked as, instead of decoding, or
// parsing, encoding and checking, once more. Real listings repeat most of
// their lines: in 1 MiB of libstdc++ code 20,595 texts make 284,550 lines
// outside branches.
//
// Looked up once for every line: an open-addressed table of hashes and entry
// numbers, grown by doubling, needs no node allocation per text and seldom
// more than one cache line per lookup.
#pragma once

#include "asm/internal/byte_string.h"
#include "asm/internal/string_hash.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

class LineBytesCache {
public:
  static constexpr std::size_t kMostLines = 1 << 17;

  // Beyond `most` texts, no further text is kept.
  explicit LineBytesCache(std::size_t most = kMostLines) : FMost(most) {}

  // The bytes kept for `code`, empty when it has not been kept; valid until
  // the next Keep.
  std::span<const std::uint8_t> Find(std::string_view code) const {
    if (FSlots.empty()) {
      return {};
    }
    const std::uint64_t hash = NameHash{}(code);
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & (FSlots.size() - 1)) {
      const std::uint64_t entry = FSlots[slot];
      if (entry == 0) {
        return {};
      }
      if (entry >> 32 == hash >> 32 && FEntries[(entry & UINT32_MAX) - 1].code == code) {
        return FEntries[(entry & UINT32_MAX) - 1].bytes.View();
      }
    }
  }

  // Keeps a copy of `bytes` (one instruction's, at most 15) for `code`
  // unless the code is kept already or the table is full; `code` must
  // outlive the table.
  void Keep(std::string_view code, std::span<const std::uint8_t> bytes) {
    if (FEntries.size() >= FMost) {
      return;
    }
    if ((FEntries.size() + 1) * 2 > FSlots.size()) {
      Grow();
    }
    const std::uint64_t hash = NameHash{}(code);
    std::size_t slot = SlotOf(hash);
    for (; FSlots[slot] != 0; slot = (slot + 1) & (FSlots.size() - 1)) {
      if (FSlots[slot] >> 32 == hash >> 32 &&
          FEntries[(FSlots[slot] & UINT32_MAX) - 1].code == code) {
        return;
      }
    }
    Entry& entry = FEntries.emplace_back();
    entry.code = code;
    entry.hash = hash;
    entry.bytes.size = std::min(bytes.size(), entry.bytes.bytes.size());
    std::copy_n(bytes.begin(), entry.bytes.size, entry.bytes.bytes.begin());
    FSlots[slot] = (hash >> 32 << 32) | FEntries.size();
  }

private:
  struct Entry {
    std::string_view code;
    ByteString bytes;
    std::uint64_t hash = 0;
  };

  static constexpr std::size_t kFirstSlots = 1024;

  // FNV-1a mixes its low bits poorly: the slot comes from the top bits of
  // the hash multiplied once more.
  std::size_t SlotOf(std::uint64_t hash) const {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> FShift);
  }

  void Grow() {
    const std::size_t size = FSlots.empty() ? kFirstSlots : FSlots.size() * 2;
    FSlots.assign(size, 0);
    FShift = 64 - std::countr_zero(size);
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
      std::size_t slot = SlotOf(FEntries[i].hash);
      while (FSlots[slot] != 0) {
        slot = (slot + 1) & (size - 1);
      }
      FSlots[slot] = (FEntries[i].hash >> 32 << 32) | (i + 1);
    }
  }

  std::size_t FMost;
  // The top half of an entry's hash and its number from 1; 0: empty.
  std::vector<std::uint64_t> FSlots;
  int FShift = 64;
  std::vector<Entry> FEntries;
};

} // namespace bytesetasm::assembler
