#include "asm/line_diff.h"

#include "asm/string_hash.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

// The trace of the search keeps (2d + 1) numbers for each d: a few megabytes
// at this bound, far more differing lines than an edited listing has.
constexpr std::int64_t kMaxDifferences = 2048;

// A line in the search: the hash makes unequal lines cheap to tell apart.
struct DiffLine {
  std::size_t hash = 0;
  std::string_view text;
};

bool Same(const DiffLine& a, const DiffLine& b) {
  return a.hash == b.hash && a.text == b.text;
}

std::vector<DiffLine> Hashed(std::span<const std::string_view> lines) {
  std::vector<DiffLine> hashed(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    hashed[i] = {NameHash{}(lines[i]), lines[i]};
  }
  return hashed;
}

// Myers' greedy search for the shortest edit script between a and b, with
// the furthest x on each diagonal k = x - y kept for every d, then walked
// back from the end.
void MiddleCommonLines(std::span<const DiffLine> a, std::span<const DiffLine> b,
                       std::uint32_t aStart, std::uint32_t bStart, std::vector<LinePair>& out) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  const std::int64_t most = std::min(n + m, kMaxDifferences);
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * most + 3), 0);
  const std::int64_t center = most + 1;
  std::vector<std::vector<std::int64_t>> trace;
  std::int64_t found = -1;
  for (std::int64_t d = 0; d <= most && found < 0; ++d) {
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = k == -d || (k != d && v[center + k - 1] < v[center + k + 1])
                           ? v[center + k + 1]
                           : v[center + k - 1] + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && Same(a[x], b[y])) {
        ++x;
        ++y;
      }
      v[center + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
    trace.emplace_back(v.begin() + center - d, v.begin() + center + d + 1);
  }
  if (found < 0) {
    return;
  }
  std::vector<LinePair> reversed;
  std::int64_t x = n;
  std::int64_t y = m;
  for (std::int64_t d = found; d > 0; --d) {
    const std::vector<std::int64_t>& previous = trace[static_cast<std::size_t>(d - 1)];
    const auto at = [&](std::int64_t k) { return previous[static_cast<std::size_t>(k + d - 1)]; };
    const std::int64_t k = x - y;
    const std::int64_t previousK = k == -d || (k != d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
    const std::int64_t previousX = at(previousK);
    const std::int64_t previousY = previousX - previousK;
    while (x > previousX && y > previousY) {
      --x;
      --y;
      reversed.push_back(
          {aStart + static_cast<std::uint32_t>(x), bStart + static_cast<std::uint32_t>(y)});
    }
    x = previousX;
    y = previousY;
  }
  while (x > 0 && y > 0) {
    --x;
    --y;
    reversed.push_back(
        {aStart + static_cast<std::uint32_t>(x), bStart + static_cast<std::uint32_t>(y)});
  }
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

} // namespace

// The lines equal at the start and at the end are paired without a search,
// and only the lines between them are hashed.
std::vector<LinePair> CommonLines(std::span<const std::string_view> edited,
                                  std::span<const std::string_view> original) {
  std::vector<LinePair> pairs;
  pairs.reserve(std::min(edited.size(), original.size()));
  std::size_t start = 0;
  while (start < edited.size() && start < original.size() && edited[start] == original[start]) {
    pairs.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start)});
    ++start;
  }
  std::size_t end = 0;
  while (end < edited.size() - start && end < original.size() - start &&
         edited[edited.size() - 1 - end] == original[original.size() - 1 - end]) {
    ++end;
  }
  MiddleCommonLines(Hashed(edited.subspan(start, edited.size() - start - end)),
                    Hashed(original.subspan(start, original.size() - start - end)),
                    static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start), pairs);
  for (std::size_t i = end; i > 0; --i) {
    pairs.push_back({static_cast<std::uint32_t>(edited.size() - i),
                     static_cast<std::uint32_t>(original.size() - i)});
  }
  return pairs;
}

} // namespace bytesetasm::assembler
