// The texts of original instructions already decoded, each with the bytes it
// was decoded from, so that a line met again is matched by its bytes. Looked
// up once for every line of the listing: an open-addressed table of hashes
// and entry numbers, grown by doubling, needs one node allocation less per
// text and seldom more than one cache line per lookup.
#pragma once

#include "asm/string_hash.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

class DecodedLines {
public:
  // The bytes `text` was decoded from, or empty when it has not been kept.
  std::span<const std::uint8_t> Find(std::string_view text) const {
    if (FSlots.empty()) {
      return {};
    }
    const std::uint64_t hash = NameHash{}(text);
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & (FSlots.size() - 1)) {
      const std::uint64_t entry = FSlots[slot];
      if (entry == 0) {
        return {};
      }
      if (entry >> 32 == hash >> 32 && FEntries[(entry & UINT32_MAX) - 1].text == text) {
        return FEntries[(entry & UINT32_MAX) - 1].bytes;
      }
    }
  }

  // Keeps `bytes` for `text` unless the text is kept already or `most` texts
  // are; `text` and `bytes` must outlive the table.
  void Keep(std::string_view text, std::span<const std::uint8_t> bytes, std::size_t most) {
    if (FEntries.size() >= most) {
      return;
    }
    if ((FEntries.size() + 1) * 2 > FSlots.size()) {
      Grow();
    }
    const std::uint64_t hash = NameHash{}(text);
    std::size_t slot = SlotOf(hash);
    for (; FSlots[slot] != 0; slot = (slot + 1) & (FSlots.size() - 1)) {
      if (FSlots[slot] >> 32 == hash >> 32 &&
          FEntries[(FSlots[slot] & UINT32_MAX) - 1].text == text) {
        return;
      }
    }
    FEntries.push_back({text, bytes, hash});
    FSlots[slot] = (hash >> 32 << 32) | FEntries.size();
  }

private:
  struct Entry {
    std::string_view text;
    std::span<const std::uint8_t> bytes;
    std::uint64_t hash;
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

  // The top half of an entry's hash and its number from 1; 0: empty.
  std::vector<std::uint64_t> FSlots;
  int FShift = 64;
  std::vector<Entry> FEntries;
};

} // namespace bytesetasm::assembler
