#include "asm/internal/line_diff.h"

#include "asm/internal/string_hash.h"

#include <algorithm>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

// Ranges of at most this many lines (both sides) are matched exactly at
// once: a unique line that moved would otherwise anchor the match and push
// the lines around it out of it. The exact search costs at most this number
// squared; a bigger range with no unique line is matched in pieces of it.
constexpr std::int64_t kExactLines = 4096;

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

struct Range {
  std::int64_t aLow, aHigh, bLow, bHigh;
};

class Matcher {
public:
  Matcher(std::span<const std::string_view> edited, std::span<const std::string_view> original)
      : FA(Hashed(edited)), FB(Hashed(original)) {}

  LineMatch Run() {
    std::vector<LinePair> anchors;
    FRanges.push_back(
        {0, static_cast<std::int64_t>(FA.size()), 0, static_cast<std::int64_t>(FB.size())});
    bool top = true;
    while (!FRanges.empty()) {
      Range range = FRanges.back();
      FRanges.pop_back();
      Strip(range);
      if (range.aLow == range.aHigh || range.bLow == range.bHigh) {
        top = false;
        continue;
      }
      const bool small = (range.aHigh - range.aLow) + (range.bHigh - range.bLow) <= kExactLines;
      if (small && !top) {
        Exact(range);
        continue;
      }
      const std::vector<LinePair> unique = UniqueInBoth(range);
      if (top) {
        anchors = unique;
        top = false;
      }
      if (small) {
        Exact(range);
        continue;
      }
      if (unique.empty()) {
        ExactInPieces(range);
        continue;
      }
      SplitAtAnchors(range, Increasing(unique));
    }
    LineMatch match;
    std::sort(FPairs.begin(), FPairs.end(),
              [](const LinePair& x, const LinePair& y) { return x.edited < y.edited; });
    Align(FPairs);
    match.inOrder = std::move(FPairs);
    std::vector<bool> editedMatched(FA.size());
    std::vector<bool> originalMatched(FB.size());
    for (const LinePair& pair : match.inOrder) {
      editedMatched[pair.edited] = true;
      originalMatched[pair.original] = true;
    }
    for (const LinePair& pair : anchors) {
      if (!editedMatched[pair.edited] && !originalMatched[pair.original]) {
        match.moved.push_back(pair);
      }
    }
    return match;
  }

private:
  // Where a matched line is one of a run of equal lines on one side, any of
  // them makes a longest match: the one standing as far after the previous
  // match as its partner does on the other side is taken, so that the lines
  // left over on both sides stand face to face (a line rewritten in place is
  // the line at its place, not the one next to it).
  void Align(std::vector<LinePair>& pairs) const {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::int64_t previousA = i == 0 ? -1 : pairs[i - 1].edited;
      const std::int64_t previousB = i == 0 ? -1 : pairs[i - 1].original;
      const std::int64_t nextA =
          i + 1 == pairs.size() ? static_cast<std::int64_t>(FA.size()) : pairs[i + 1].edited;
      const std::int64_t nextB =
          i + 1 == pairs.size() ? static_cast<std::int64_t>(FB.size()) : pairs[i + 1].original;
      LinePair& pair = pairs[i];
      pair.edited = static_cast<std::uint32_t>(
          Slide(FA, pair.edited, previousA, nextA, previousA + (pair.original - previousB)));
      pair.original = static_cast<std::uint32_t>(
          Slide(FB, pair.original, previousB, nextB, previousB + (pair.edited - previousA)));
    }
  }

  // `at` moved towards `wanted` over equal lines, staying between `low` and
  // `high` (both excluded).
  static std::int64_t Slide(const std::vector<DiffLine>& lines, std::int64_t at, std::int64_t low,
                            std::int64_t high, std::int64_t wanted) {
    while (at < wanted && at + 1 < high && Same(lines[at + 1], lines[at])) {
      ++at;
    }
    while (at > wanted && at - 1 > low && Same(lines[at - 1], lines[at])) {
      --at;
    }
    return at;
  }

  void Add(std::int64_t a, std::int64_t b) {
    FPairs.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
  }

  // Equal lines at both ends of a range are matched without a search.
  void Strip(Range& r) {
    while (r.aLow < r.aHigh && r.bLow < r.bHigh && Same(FA[r.aLow], FB[r.bLow])) {
      Add(r.aLow++, r.bLow++);
    }
    while (r.aLow < r.aHigh && r.bLow < r.bHigh && Same(FA[r.aHigh - 1], FB[r.bHigh - 1])) {
      Add(--r.aHigh, --r.bHigh);
    }
  }

  // The lines found exactly once in each side of the range, in edited order.
  // The table is keyed by the lines' own hashes, computed once.
  std::vector<LinePair> UniqueInBoth(const Range& r) const {
    struct Count {
      std::uint32_t inA = 0, inB = 0;
      std::int64_t a = 0, b = 0;
    };
    struct LineKeyHash {
      std::size_t operator()(const DiffLine& line) const { return line.hash; }
    };
    struct LineKeyEqual {
      bool operator()(const DiffLine& x, const DiffLine& y) const { return Same(x, y); }
    };
    std::unordered_map<DiffLine, Count, LineKeyHash, LineKeyEqual> counts;
    counts.reserve(static_cast<std::size_t>(r.aHigh - r.aLow));
    for (std::int64_t a = r.aLow; a < r.aHigh; ++a) {
      Count& count = counts[FA[a]];
      ++count.inA;
      count.a = a;
    }
    for (std::int64_t b = r.bLow; b < r.bHigh; ++b) {
      const auto found = counts.find(FB[b]);
      if (found != counts.end()) {
        ++found->second.inB;
        found->second.b = b;
      }
    }
    std::vector<LinePair> unique;
    for (std::int64_t a = r.aLow; a < r.aHigh; ++a) {
      const Count& count = counts.find(FA[a])->second;
      if (count.inA == 1 && count.inB == 1) {
        unique.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(count.b)});
      }
    }
    return unique;
  }

  // The longest run of `pairs` (ascending on the edited side) that ascends on
  // the original side too.
  static std::vector<LinePair> Increasing(const std::vector<LinePair>& pairs) {
    std::vector<std::size_t> tails; // index of the run's last pair, by length
    std::vector<std::size_t> before(pairs.size(), SIZE_MAX); // the pair in front in its run
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto at = std::lower_bound(
          tails.begin(), tails.end(), pairs[i].original,
          [&](std::size_t t, std::uint32_t original) { return pairs[t].original < original; });
      if (at != tails.begin()) {
        before[i] = *(at - 1);
      }
      if (at == tails.end()) {
        tails.push_back(i);
      } else {
        *at = i;
      }
    }
    std::vector<LinePair> run;
    for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) {
      run.push_back(pairs[i]);
    }
    std::reverse(run.begin(), run.end());
    return run;
  }

  void SplitAtAnchors(const Range& r, const std::vector<LinePair>& anchors) {
    std::int64_t a = r.aLow;
    std::int64_t b = r.bLow;
    for (const LinePair& anchor : anchors) {
      FRanges.push_back({a, anchor.edited, b, anchor.original});
      Add(anchor.edited, anchor.original);
      a = anchor.edited + 1;
      b = anchor.original + 1;
    }
    FRanges.push_back({a, r.aHigh, b, r.bHigh});
  }

  // A range too big to match exactly at once, with no line unique in both
  // (a text of one long line against a mebibyte's listing, a long run of
  // like lines): matched exactly piece by piece, both sides cut alike, so
  // that the cost stays linear in its size; a line moved across a cut is not
  // matched.
  void ExactInPieces(const Range& r) {
    const std::int64_t n = r.aHigh - r.aLow;
    const std::int64_t m = r.bHigh - r.bLow;
    const std::int64_t pieces = (n + m + kExactLines - 1) / kExactLines;
    for (std::int64_t p = 0; p < pieces; ++p) {
      Exact({r.aLow + n * p / pieces, r.aLow + n * (p + 1) / pieces, r.bLow + m * p / pieces,
             r.bLow + m * (p + 1) / pieces});
    }
  }

  // The longest common subsequence of a range (Myers' search for the middle
  // snake, halving the range each time: linear memory).
  void Exact(const Range& whole) {
    std::vector<Range> pending{whole};
    while (!pending.empty()) {
      Range r = pending.back();
      pending.pop_back();
      Strip(r);
      if (r.aLow == r.aHigh || r.bLow == r.bHigh) {
        continue;
      }
      Range snake{};
      if (!MiddleSnake(r, snake)) {
        continue;
      }
      for (std::int64_t a = snake.aLow, b = snake.bLow; a < snake.aHigh; ++a, ++b) {
        Add(a, b);
      }
      pending.push_back({r.aLow, snake.aLow, r.bLow, snake.bLow});
      pending.push_back({snake.aHigh, r.aHigh, snake.bHigh, r.bHigh});
    }
  }

  // Of a range that neither starts nor ends with equal lines: a middle snake
  // of a shortest edit script, from (aLow, bLow) to (aHigh, bHigh) in
  // `snake`. Both halves around it need fewer edits than the whole, so the
  // halving ends.
  bool MiddleSnake(const Range& r, Range& snake) {
    const std::int64_t n = r.aHigh - r.aLow;
    const std::int64_t m = r.bHigh - r.bLow;
    const std::int64_t delta = n - m;
    const std::int64_t most = (n + m + 1) / 2 + 1;
    const std::int64_t center = most + 1;
    FForward.assign(static_cast<std::size_t>(2 * most + 3), 0);
    FBackward.assign(static_cast<std::size_t>(2 * most + 3), 0);
    const auto a = [&](std::int64_t x) -> const DiffLine& { return FA[r.aLow + x]; };
    const auto b = [&](std::int64_t y) -> const DiffLine& { return FB[r.bLow + y]; };
    for (std::int64_t d = 0; d <= most; ++d) {
      for (std::int64_t k = -d; k <= d; k += 2) {
        std::int64_t x = k == -d || (k != d && FForward[center + k - 1] < FForward[center + k + 1])
                             ? FForward[center + k + 1]
                             : FForward[center + k - 1] + 1;
        std::int64_t y = x - k;
        const std::int64_t startX = x;
        const std::int64_t startY = y;
        while (x < n && y < m && Same(a(x), b(y))) {
          ++x;
          ++y;
        }
        FForward[center + k] = x;
        const std::int64_t back = delta - k;
        if (delta % 2 != 0 && back >= -(d - 1) && back <= d - 1 &&
            x + FBackward[center + back] >= n) {
          snake = {r.aLow + startX, r.aLow + x, r.bLow + startY, r.bLow + y};
          return true;
        }
      }
      for (std::int64_t k = -d; k <= d; k += 2) {
        std::int64_t x =
            k == -d || (k != d && FBackward[center + k - 1] < FBackward[center + k + 1])
                ? FBackward[center + k + 1]
                : FBackward[center + k - 1] + 1;
        std::int64_t y = x - k;
        const std::int64_t startX = x;
        const std::int64_t startY = y;
        while (x < n && y < m && Same(a(n - 1 - x), b(m - 1 - y))) {
          ++x;
          ++y;
        }
        FBackward[center + k] = x;
        const std::int64_t forward = delta - k;
        if (delta % 2 == 0 && forward >= -d && forward <= d &&
            x + FForward[center + forward] >= n) {
          snake = {r.aLow + n - x, r.aLow + n - startX, r.bLow + m - y, r.bLow + m - startY};
          return true;
        }
      }
    }
    // Unreachable: the two searches meet by d = (n + m + 1) / 2.
    return false;
  }

  std::vector<DiffLine> FA;
  std::vector<DiffLine> FB;
  std::vector<Range> FRanges;
  std::vector<LinePair> FPairs;
  std::vector<std::int64_t> FForward;
  std::vector<std::int64_t> FBackward;
};

} // namespace

LineMatch MatchLines(std::span<const std::string_view> edited,
                     std::span<const std::string_view> original) {
  return Matcher(edited, original).Run();
}

} // namespace bytesetasm::assembler
