/*
 * Keeps each line's size, address and bytes while the layout settles. ComputeAddresses turns the
 * sizes into a running address table, and the lookups from address to line and from branch to
 * target read that table, so it must be filled before them.
 */
#include "asm/internal/layout.h"

#include "asm/internal/hand_encodings.h"
#include "asm/internal/relative_branch.h"

#include <algorithm>

namespace bytesetasm::assembler {

Layout::Layout(Statements& lines, std::uint64_t address, const OriginalCode* originalCode)
    : statements(lines), start(address), original(originalCode), items(lines.Count()),
      addresses(lines.Count() + 1), count(lines.Count()) {
  branches.reserve(lines.Count() / 4); // real code has a branch in about 7 lines
}

bool Layout::Fail(std::size_t line, const LineFailure& failure) {
  error = statements.Error(line, failure);
  return false;
}

void Layout::SetSize(std::size_t line, std::size_t size) {
  if (items[line].size != size) {
    items[line].size = static_cast<std::uint32_t>(size);
    Changed(line);
  }
}

// The size stands in both the branch and its line's item; changing it here keeps the two equal.
void Layout::SetSize(Branch& branch, std::size_t size) {
  branch.size = static_cast<std::uint8_t>(size);
  SetSize(branch.line, size);
}

void Layout::ComputeAddresses() {
  std::uint64_t at = start;
  for (std::size_t i = 0; i < items.size(); ++i) {
    addresses[i] = at;
    at += items[i].size;
  }
  // One entry past the last line, so that the end of line i is always addresses[i + 1].
  addresses[items.size()] = at;
}

std::optional<Layout::Place> Layout::PlaceOf(std::uint64_t address) const {
  const auto begin = addresses.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(count);
  // The table runs on past 4 GiB while targets are wrapped to 32 bits: with a start of 0xFFFFFFF0,
  // address 4 is found as 0x100000004, 0x14 bytes in.
  for (const std::uint64_t at : {address, address + (std::uint64_t{1} << 32)}) {
    if (count == 0 || at < *begin || at >= addresses[count]) {
      continue;
    }
    // The last line starting at or before `at`: of lines at one address,
    // the one with bytes (blank and label lines before it take none).
    const auto line = static_cast<std::size_t>(std::upper_bound(begin, end, at) - begin) - 1;
    return Place{line, at - addresses[line]};
  }
  return std::nullopt;
}

// The offset just past the first lock prefix, 0 without one: 66 F0 0F B1 gives 2.
std::size_t Layout::LockSkip(std::size_t line) const {
  const std::span<const std::uint8_t> bytes = BytesOfLine(line);
  const std::size_t prefixes = LegacyPrefixCount(bytes);
  for (std::size_t k = 0; k < prefixes; ++k) {
    if (bytes[k] == 0xF0) {
      return k + 1;
    }
  }
  return 0;
}

// A binary search, so `undecided` must be sorted by address.
const UndecidedTarget* Layout::UndecidedAt(std::uint64_t address) const {
  const auto found = std::lower_bound(
      undecided.begin(), undecided.end(), address,
      [](const UndecidedTarget& u, std::uint64_t target) { return u.address < target; });
  return found != undecided.end() && found->address == address ? &*found : nullptr;
}

std::uint64_t Layout::LabelAddress(std::uint32_t line) const {
  return Wrapped(addresses[line]);
}

// With a target line, `target` is an offset from it and may be negative: a line at 0x1000 and -4
// give 0xFFC. Otherwise it is the address itself.
std::uint64_t Layout::TargetOf(const Branch& branch) const {
  const std::uint64_t base = branch.targetLine == kNoLine ? 0 : LabelAddress(branch.targetLine);
  return Wrapped(base + static_cast<std::uint64_t>(branch.target));
}

std::span<const std::uint8_t> Layout::BytesOfLine(std::size_t line) const {
  const LineItem& item = items[line];
  // What `at` indexes depends on the kind.
  switch (item.kind) {
  case LineKind::Pool:
    return std::span(pool).subspan(item.at, item.size);
  case LineKind::Original:
    return original->BytesOf(item.at);
  case LineKind::Branch:
    return branches[item.at].bytes.View();
  case LineKind::LabelUser:
    return labelUsers[item.at].bytes.View();
  case LineKind::Empty:
    break;
  }
  return {};
}

} // namespace bytesetasm::assembler
