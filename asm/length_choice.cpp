#include "asm/internal/length_choice.h"

#include "asm/internal/encoding_lengths.h"
#include "asm/internal/hand_encodings.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace bytesetasm::assembler {

namespace {

// Addresses with more targets inside lines than the best by this many are
// dropped; so are the worst beyond kMostStates.
constexpr std::uint32_t kSlack = 2;
constexpr std::size_t kMostStates = 64;
// A short-only branch out of reach counts as this many targets inside.
constexpr std::uint32_t kOutOfReach = 1000;
constexpr std::uint32_t kNoChoice = UINT32_MAX;
// Offsets a line may start at beyond which the targets other lengths
// would move are not looked for.
constexpr std::size_t kMostOffsets = 32;
// The cost of a line in another form than the usual one where that is rare,
// above any fit of padding a choice can gain.
constexpr std::int64_t kRareCost = 1 << 10;
// The cost of a target inside a line, above any number of rare forms.
constexpr std::int64_t kInsideCost = std::int64_t{1} << 30;
// A near branch whose short form would reach by fewer bytes than this to
// spare may have been grown while padding between was longer.
constexpr std::int64_t kGrowthMargin = 16;
// After data in a listing (a .byte line: bytes the disassembler could not
// decode) this many lines may be misread, the disassembler not yet back in
// step with the instructions.
constexpr std::size_t kMisreadLines = 4;
// Lines before a jump through eax that may compute its address.
constexpr std::size_t kComputedJumpLines = 4;

// Whether a branch's near form is as likely as the short one that would
// reach (where the undecided targets are looked for): never, where padding
// lies between it and its target and the short one would reach by a small
// margin, or always (a target outside the code).
enum class NearLikely : std::uint8_t { Never, OverPadding, Always };

struct State {
  std::uint64_t offset = 0;         // from the start of the code
  std::uint32_t inside = 0;         // targets passed inside lines
  std::uint32_t rare = 0;           // lines in another form than the usual, padding aside
  std::uint32_t fit = 0;            // how well the rows of padding and rep rets end (FitAt)
  std::uint32_t nextTarget = 0;     // the first target after `offset`
  std::uint32_t choice = kNoChoice; // the last length taken, in the choices
  // While a line's lengths are taken: the state it came from, and which.
  std::uint32_t previous = kNoChoice;
  std::uint8_t option = 0;
};

// Who may name the line after a row of padding or a rep ret: a target, or
// in code that jumps through a table, a case no number in the text names.
enum class Named : std::uint8_t { No, Case, Target };

// How well a row of padding (`padding`) or a rep ret ending at `at` fits:
// 2 where a target names the line there, 1 where a table case may, and for
// the alignment 2 at a multiple of 16 that is named or the padding may
// align, 1 at a multiple of 8 that is named. A target weighs as much as an
// alignment; a case unseen, half that.
std::uint32_t FitAt(std::uint64_t at, Named named, bool padding) {
  const bool any = named != Named::No;
  return (named == Named::Target ? 2
          : any                  ? 1
                                 : 0) +
         (at % 16 == 0 && (any || padding) ? 2
          : at % 8 == 0 && any             ? 1
                                           : 0);
}

// An indirect jmp (FF /4, after any prefixes): code that jumps through a
// table reaches lines no number in the text names.
bool IsIndirectJump(std::span<const std::uint8_t> bytes) {
  const std::size_t opcode = LegacyPrefixCount(bytes);
  return opcode + 1 < bytes.size() && bytes[opcode] == 0xff && ((bytes[opcode + 1] >> 3) & 7) == 4;
}

// The fewest targets inside lines first: where the targets decide; then the
// fewest lines in another form than the usual where that is rare; then the
// padding that fits a target or an alignment best; then the shortest code.
bool Better(const State& a, const State& b) {
  return std::make_tuple(a.inside, a.rare, ~a.fit, a.offset, a.previous, a.option) <
         std::make_tuple(b.inside, b.rare, ~b.fit, b.offset, b.previous, b.option);
}

// The encodings of a line's lengths, shortest first.
struct Lengths {
  std::vector<ByteString> encodings;
  Filler filler = Filler::None;
};

// A length taken at a line, after the choice `previous`.
struct Choice {
  std::uint32_t previous;
  std::uint32_t line;
  std::uint8_t option;
};

class LengthChooser {
public:
  explicit LengthChooser(Layout& layout) : FLayout(layout) {}

  bool Run() {
    if (FLayout.original != nullptr || FLayout.readError) {
      return false;
    }
    MarkMisread();
    CollectTargets();
    if (FTargets.empty()) {
      return false;
    }
    FOptions.resize(FLayout.count);
    bool gotInEbp = false;
    std::string_view gotRegister;
    FOffGot.assign(FLayout.count, false);
    MarkComputedJumps();
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      const std::string_view code = CodeOf(FLayout.statements.Line(i));
      FOptions[i] = LengthsOf(i, code, gotInEbp);
      FOffGot[i] = !gotRegister.empty() && EncodingLengths::BaseRegister(code) == gotRegister;
      gotRegister = EncodingLengths::GotRegisterAfter(code, gotRegister);
      const LineItem& item = FLayout.items[i];
      FCasesUnnamed = FCasesUnnamed || (item.kind == LineKind::Pool && item.instruction &&
                                        IsIndirectJump(FLayout.BytesOfLine(i)));
    }
    Search();
    const bool changed = Apply();
    FindUndecided();
    return changed;
  }

private:
  // The lines that may be misread after data: a target inside one, or the
  // target of a branch among them, says nothing of the lengths before.
  void MarkMisread() {
    FMisread.assign(FLayout.count, false);
    std::size_t since = kMisreadLines;
    bool fallsThrough = true; // the line before, read in step, may run into this one
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      const LineItem& item = FLayout.items[i];
      if (item.size == 0 && item.kind != LineKind::Branch) {
        continue;
      }
      // Zero bytes where no line runs into them are alignment the listing
      // decodes as add byte ptr [eax], al and the like: data too.
      const bool zeros =
          !fallsThrough && item.kind == LineKind::Pool && FLayout.BytesOfLine(i).front() == 0;
      if ((item.kind == LineKind::Pool && !item.instruction) || zeros) {
        FMisread[i] = zeros;
        since = 0;
        fallsThrough = false;
        continue;
      }
      FMisread[i] = since < kMisreadLines;
      since += since < kMisreadLines ? 1 : 0;
      const std::string_view code = CodeOf(FLayout.statements.Line(i));
      fallsThrough = FMisread[i] || !(code.starts_with("jmp") || code.starts_with("ret"));
    }
  }

  // The lines shortly before a jump through eax (kComputedJumpLines), where
  // an arithmetic operation of eax may take a 32-bit number.
  void MarkComputedJumps() {
    FBeforeComputedJump.assign(FLayout.count, false);
    std::size_t until = 0; // lines before a jump through eax still to mark
    for (std::size_t i = FLayout.count; i-- > 0;) {
      if (!FLayout.items[i].instruction) {
        continue;
      }
      FBeforeComputedJump[i] = until > 0;
      until -= until > 0 ? 1 : 0;
      if (EncodingLengths::IsJumpThroughEax(CodeOf(FLayout.statements.Line(i)))) {
        until = kComputedJumpLines;
      }
    }
  }

  // The targets of branches to written addresses, as offsets from the
  // start (those before it wrap far past the end); those of branches among
  // misread lines apart: they do not count, but other lengths may put them
  // on another line too.
  void CollectTargets() {
    for (const Branch& branch : FLayout.branches) {
      if (branch.numeric && branch.targetLine == kNoLine) {
        (FMisread[branch.line] ? FUncounted : FTargets)
            .push_back(OffsetOf(FLayout.TargetOf(branch)));
      }
    }
    for (std::vector<std::uint64_t>* targets : {&FTargets, &FUncounted}) {
      std::sort(targets->begin(), targets->end());
      targets->erase(std::unique(targets->begin(), targets->end()), targets->end());
    }
  }

  bool IsTarget(std::uint64_t offset) const {
    return std::binary_search(FTargets.begin(), FTargets.end(), offset) ||
           std::binary_search(FUncounted.begin(), FUncounted.end(), offset);
  }

  std::uint64_t OffsetOf(std::uint64_t address) const { return Wrapped(address - FLayout.start); }

  // The encodings of other lengths of instruction line i (its `code`),
  // shortest first; empty for a line of one length. `gotInEbp`: ebp holds
  // the GOT's address before the line, and after it.
  const Lengths* LengthsOf(std::size_t i, std::string_view code, bool& gotInEbp) {
    const LineItem& item = FLayout.items[i];
    if (!item.instruction) {
      return nullptr;
    }
    const bool got = gotInEbp;
    gotInEbp = EncodingLengths::EbpHoldsGot(code, got);
    if (item.kind != LineKind::Pool || !EncodingLengths::MayHaveOthers(code) ||
        (EncodingLengths::IsAccumulatorImmediate(code) && !FBeforeComputedJump[i])) {
      return nullptr;
    }
    auto known = FLengths.find(code);
    if (known == FLengths.end()) {
      Lengths lengths;
      lengths.filler = FEncodings.Of(FLayout.BytesOfLine(i), lengths.encodings);
      known = FLengths.emplace(code, std::move(lengths)).first;
    }
    // Off ebp as a frame pointer, displacements are what the compiler wrote;
    // where a line loads the GOT into ebp, a 32-bit one may be the linker's.
    const bool frame = known->second.filler == Filler::Frame && !got;
    return known->second.encodings.size() > 1 && !frame ? &known->second : nullptr;
  }

  // A short branch to a written address that must reach as it is (no
  // other form to choose), or null.
  static const Branch* ShortOnly(const Branch* branch) {
    return branch != nullptr && branch->numeric && branch->form == Form::Short &&
                   branch->targetLine == kNoLine
               ? branch
               : nullptr;
  }

  // Encoding k of a line is longer than the shortest where that is rare
  // (a 32-bit displacement).
  static bool Rare(const Lengths& lengths, std::size_t k) {
    return k != 0 && !IsFiller(lengths.filler);
  }

  // Line i ends a row of padding (or is a rep ret): padding lines in a row,
  // after a rep ret too, align the line after the last (there is one).
  bool EndsRow(std::size_t i, const Lengths& lengths) const {
    return IsFiller(lengths.filler) && i + 1 < FLayout.count &&
           (FOptions[i + 1] == nullptr || FOptions[i + 1]->filler != Filler::Padding);
  }

  // ---- the search over the lines in order

  void Search() {
    FStates = {State{}};
    FChoices.reserve(FLayout.count * 4);
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      const LineItem& item = FLayout.items[i];
      const Branch* branch = item.kind == LineKind::Branch ? &FLayout.branches[item.at] : nullptr;
      if (branch != nullptr && branch->shortSize != 0) {
        ChooseBranch(i, *branch);
      } else if (FOptions[i] != nullptr) {
        ChooseEncoding(i, *FOptions[i]);
      } else {
        Pass(item.size, ShortOnly(branch),
             branch == nullptr && item.size != 0 ? FLayout.LockSkip(i) : 0, FMisread[i]);
      }
    }
    FBest = *std::min_element(FStates.begin(), FStates.end(), Better);
  }

  // The targets strictly inside the line of `size` bytes at `state` (but
  // `skip` bytes in, past a lock prefix; none in a `misread` line), which
  // moves past it; true when a target is where the next line starts.
  bool Step(State& state, std::uint64_t size, std::size_t skip = 0, bool misread = false) const {
    const std::uint64_t end = state.offset + size;
    std::uint32_t k = state.nextTarget;
    while (k < FTargets.size() && FTargets[k] < end) {
      state.inside +=
          !misread && FTargets[k] > state.offset && FTargets[k] != state.offset + skip ? 1 : 0;
      ++k;
    }
    const bool atEnd = k < FTargets.size() && FTargets[k] == end;
    state.nextTarget = k + (atEnd ? 1 : 0);
    state.offset = end;
    return atEnd;
  }

  // Who names the line after a row's end: `target`, a target does.
  Named NameOf(bool target, bool padding) const {
    return target ? Named::Target : padding && FCasesUnnamed ? Named::Case : Named::No;
  }

  bool Reaches(const Branch& branch, const State& state, std::uint64_t size) const {
    return FitsShort(FLayout.TargetOf(branch), FLayout.start + state.offset + size);
  }

  // A line of one length; `shortOnly`, a short branch to a written address
  // that must reach.
  void Pass(std::uint64_t size, const Branch* shortOnly, std::size_t skip, bool misread) {
    std::uint32_t best = UINT32_MAX;
    std::uint32_t most = 0;
    for (State& state : FStates) {
      if (shortOnly != nullptr && !Reaches(*shortOnly, state, size)) {
        state.inside += kOutOfReach;
      }
      Step(state, size, skip, misread);
      best = std::min(best, state.inside);
      most = std::max(most, state.inside);
    }
    if (most > best + kSlack) {
      Prune();
    }
  }

  // The states, in the order of their offsets, each taking every length:
  // one run in that order for each length, merged.
  void ChooseBranch(std::size_t i, const Branch& branch) {
    FNext.clear();
    FRuns.clear();
    for (const State& state : FStates) {
      if (Reaches(branch, state, branch.shortSize)) {
        Take(state, 0, branch.shortSize, false, false, false);
      }
    }
    FRuns.push_back(FNext.size());
    for (const State& state : FStates) {
      Take(state, 1, branch.nearSize, Reaches(branch, state, branch.shortSize), false, false);
    }
    Merge(static_cast<std::uint32_t>(i));
  }

  void ChooseEncoding(std::size_t i, const Lengths& lengths) {
    const bool padding = lengths.filler == Filler::Padding;
    const bool runEnd = EndsRow(i, lengths);
    FNext.clear();
    FRuns.clear();
    for (std::size_t k = 0; k < lengths.encodings.size(); ++k) {
      if (k != 0) {
        FRuns.push_back(FNext.size());
      }
      for (const State& state : FStates) {
        Take(state, static_cast<std::uint8_t>(k), lengths.encodings[k].size,
             Rare(lengths, k) && !FOffGot[i], runEnd, runEnd && padding);
      }
    }
    Merge(static_cast<std::uint32_t>(i));
  }

  // `rare`: the line is in another form than the usual where that is rare
  // (a branch near that reaches short). `runEnd`: the line ends a row of
  // padding (or is a rep ret), whose end is the line a target right after it
  // names (a loop's head, a jump over the padding), not a line further on
  // shorter padding would put there; `padding`: a row of padding, which may
  // align the next line where no target names it.
  void Take(const State& from, std::uint8_t option, std::uint64_t size, bool rare, bool runEnd,
            bool padding) {
    State state = from;
    const bool named = Step(state, size);
    if (runEnd) {
      state.fit += FitAt(FLayout.start + state.offset, NameOf(named, padding), padding);
    }
    state.rare += rare ? 1 : 0;
    state.previous = from.choice;
    state.option = option;
    FNext.push_back(state);
  }

  // One state for each address, the best of those that reach it, in the
  // order of their offsets.
  void Merge(std::uint32_t line) {
    const auto byOffset = [](const State& a, const State& b) { return a.offset < b.offset; };
    FRuns.push_back(FNext.size());
    FMerged.assign(FNext.begin(), FNext.begin() + static_cast<std::ptrdiff_t>(FRuns[0]));
    for (std::size_t k = 1; k < FRuns.size(); ++k) {
      FSpare.clear();
      std::merge(FMerged.begin(), FMerged.end(),
                 FNext.begin() + static_cast<std::ptrdiff_t>(FRuns[k - 1]),
                 FNext.begin() + static_cast<std::ptrdiff_t>(FRuns[k]), std::back_inserter(FSpare),
                 byOffset);
      FMerged.swap(FSpare);
    }
    FStates.clear();
    for (const State& state : FMerged) {
      if (!FStates.empty() && FStates.back().offset == state.offset) {
        if (Better(state, FStates.back())) {
          FStates.back() = state;
        }
      } else {
        FStates.push_back(state);
      }
    }
    Prune();
    // Only the lengths of the states kept are remembered.
    for (State& state : FStates) {
      state.choice = static_cast<std::uint32_t>(FChoices.size());
      FChoices.push_back({state.previous, line, state.option});
    }
  }

  void Prune() {
    std::uint32_t best = UINT32_MAX;
    for (const State& state : FStates) {
      best = std::min(best, state.inside);
    }
    std::erase_if(FStates, [&](const State& state) { return state.inside > best + kSlack; });
    if (FStates.size() > kMostStates) {
      std::nth_element(FStates.begin(), FStates.begin() + kMostStates, FStates.end(), Better);
      FStates.resize(kMostStates);
      std::sort(FStates.begin(), FStates.end(),
                [](const State& a, const State& b) { return a.offset < b.offset; });
    }
  }

  // ---- the targets other lengths as likely put on the start of another line

  // The lengths line i may take at `offset` (none that passes a target
  // inside it, nor a short branch that does not reach), each with its cost
  // by the rules of Better: a line in another form than the usual where that
  // is rare outweighs any fit of padding, which lowers it.
  template <typename Take> void EachLength(std::size_t i, std::uint64_t offset, Take take) const {
    const LineItem& item = FLayout.items[i];
    const Branch* branch = item.kind == LineKind::Branch ? &FLayout.branches[item.at] : nullptr;
    const std::size_t skip =
        branch == nullptr && FOptions[i] == nullptr && item.size != 0 ? FLayout.LockSkip(i) : 0;
    const auto after = std::upper_bound(FTargets.begin(), FTargets.end(), offset);
    const auto offer = [&](std::uint64_t size, const Branch* mustReach, bool rare, bool runEnd,
                           bool padding) {
      auto next = after;
      std::int64_t cost = rare ? kRareCost : 0;
      for (; next != FTargets.end() && *next < offset + size; ++next) {
        cost += *next != offset + skip && !FMisread[i] ? kInsideCost : 0;
      }
      if (mustReach != nullptr &&
          !FitsShort(FLayout.TargetOf(*mustReach), FLayout.start + offset + size)) {
        cost += kInsideCost * kOutOfReach;
      }
      if (runEnd) {
        const bool named = next != FTargets.end() && *next == offset + size;
        cost -= FitAt(FLayout.start + offset + size, NameOf(named, padding), padding);
      }
      take(offset + size, cost);
    };
    if (branch != nullptr && branch->shortSize != 0) {
      const std::uint64_t shortEnd = FLayout.start + offset + branch->shortSize;
      offer(branch->shortSize, branch, false, false, false);
      offer(branch->nearSize, nullptr,
            FitsShort(FLayout.TargetOf(*branch), shortEnd) && !NearAsLikely(item.at, shortEnd),
            false, false);
    } else if (const Lengths* lengths = FOptions[i]) {
      const bool padding = lengths->filler == Filler::Padding;
      const bool runEnd = EndsRow(i, *lengths);
      // A displacement the linker left in 32 bits is as likely as the 8-bit
      // one where the targets say so.
      for (std::size_t k = 0; k < lengths->encodings.size(); ++k) {
        offer(lengths->encodings[k].size, nullptr, false, runEnd, runEnd && padding);
      }
    } else {
      offer(item.size, ShortOnly(branch), false, false, false);
    }
  }

  // How many bytes a short branch ending at `shortEnd` that reaches has to
  // spare.
  std::int64_t ShortMargin(const Branch& branch, std::uint64_t shortEnd) const {
    const auto distance =
        static_cast<std::int64_t>(static_cast<std::int32_t>(FLayout.TargetOf(branch) - shortEnd));
    return distance >= 0 ? INT8_MAX - distance : distance - INT8_MIN;
  }

  // Where a near branch is as likely as the short one that would reach: an
  // assembler leaves a branch to another function near (the linker resolves
  // it), and it only grows branches, so one it made near while padding
  // between was longer stays near once that padding shrank and the short
  // form would reach, by a small margin. Looked at where the undecided
  // targets are looked for, with the lengths chosen.
  bool NearAsLikely(std::size_t branch, std::uint64_t shortEnd) const {
    switch (FNearLikely[branch]) {
    case NearLikely::Always:
      return true;
    case NearLikely::OverPadding:
      return ShortMargin(FLayout.branches[branch], shortEnd) < kGrowthMargin;
    case NearLikely::Never:
      break;
    }
    return false;
  }

  void FindLikelyNearBranches() {
    FLayout.ComputeAddresses();                     // of the lengths chosen
    std::vector<std::uint32_t> paddingBefore = {0}; // padding lines before each
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      const bool padding = FOptions[i] != nullptr && FOptions[i]->filler == Filler::Padding;
      paddingBefore.push_back(paddingBefore.back() + (padding ? 1 : 0));
    }
    FNearLikely.assign(FLayout.branches.size(), NearLikely::Never);
    for (std::size_t b = 0; b < FLayout.branches.size(); ++b) {
      const Branch& branch = FLayout.branches[b];
      if (branch.shortSize == 0) {
        continue;
      }
      const std::optional<Layout::Place> place = FLayout.PlaceOf(FLayout.TargetOf(branch));
      if (!place) {
        FNearLikely[b] = NearLikely::Always; // outside the code
        continue;
      }
      const std::size_t to = place->line;
      const std::size_t from = branch.line;
      const bool overPadding = to > from ? paddingBefore[to] != paddingBefore[from + 1]
                                         : paddingBefore[from] != paddingBefore[to];
      FNearLikely[b] = overPadding ? NearLikely::OverPadding : NearLikely::Never;
    }
  }

  // Where every target starts a line, the targets that another choice of
  // lengths, putting every target on a line start as well and as likely by
  // the rules above, puts on the start of another line: for each line, the
  // offsets it may start at and the least cost of reaching them from the
  // start, then of reaching the end from them.
  void FindUndecided() {
    FLayout.undecided.clear();
    FindLikelyNearBranches();
    struct Reach {
      std::uint64_t offset;
      std::int64_t cost;
    };
    const auto byOffset = [](const Reach& a, const Reach& b) { return a.offset < b.offset; };
    std::vector<Reach> forward = {{0, 0}}; // all lines in one array
    std::vector<std::size_t> begins = {0, 1};
    std::vector<Reach> next;
    // The lengths chosen are always followed, whatever is dropped.
    Reach chosen{0, 0};
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      next.clear();
      for (std::size_t k = begins[i]; k < begins[i + 1]; ++k) {
        const Reach from = forward[k];
        EachLength(i, from.offset, [&](std::uint64_t end, std::int64_t cost) {
          next.push_back({end, from.cost + cost});
        });
      }
      const std::uint64_t chosenEnd = chosen.offset + FLayout.items[i].size;
      EachLength(i, chosen.offset, [&](std::uint64_t end, std::int64_t cost) {
        if (end == chosenEnd) {
          chosen = {end, chosen.cost + cost};
        }
      });
      std::sort(next.begin(), next.end(), [](const Reach& a, const Reach& b) {
        return std::tie(a.offset, a.cost) < std::tie(b.offset, b.cost);
      });
      next.erase(std::unique(next.begin(), next.end(),
                             [](const Reach& a, const Reach& b) { return a.offset == b.offset; }),
                 next.end());
      // More targets inside lines than the fewest here: not the likeliest.
      std::int64_t fewest = INT64_MAX;
      for (const Reach& reach : next) {
        fewest = std::min(fewest, reach.cost);
      }
      std::erase_if(next, [&](const Reach& reach) {
        return reach.offset != chosen.offset && reach.cost > fewest + kInsideCost / 2;
      });
      if (next.size() > kMostOffsets) {
        // Too many to follow: the likeliest are, and the lengths chosen.
        std::nth_element(next.begin(), next.begin() + kMostOffsets, next.end(),
                         [&](const Reach& a, const Reach& b) {
                           return std::make_tuple(a.offset != chosen.offset, a.cost) <
                                  std::make_tuple(b.offset != chosen.offset, b.cost);
                         });
        next.resize(kMostOffsets);
        std::sort(next.begin(), next.end(), byOffset);
      }
      forward.insert(forward.end(), next.begin(), next.end());
      begins.push_back(forward.size());
    }
    // The likeliest choices.
    std::int64_t best = INT64_MAX;
    std::vector<Reach> backward; // of the line after: the least cost to the end
    for (std::size_t k = begins[FLayout.count]; k < forward.size(); ++k) {
      best = std::min(best, forward[k].cost);
      backward.push_back({forward[k].offset, 0});
    }
    // Target -> the lines it starts in the likeliest choices (two at most).
    std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> linesOf;
    for (std::size_t i = FLayout.count; i-- > 0;) {
      next.clear();
      for (std::size_t k = begins[i]; k < begins[i + 1]; ++k) {
        std::int64_t least = INT64_MAX;
        EachLength(i, forward[k].offset, [&](std::uint64_t end, std::int64_t cost) {
          const auto after =
              std::lower_bound(backward.begin(), backward.end(), Reach{end, 0}, byOffset);
          if (after != backward.end() && after->offset == end) {
            least = std::min(least, cost + after->cost);
          }
        });
        if (least == INT64_MAX) {
          continue;
        }
        next.push_back({forward[k].offset, least});
        const bool bytes = FLayout.items[i].size != 0 || FLayout.items[i].kind == LineKind::Branch;
        if (bytes && forward[k].cost + least <= best && IsTarget(forward[k].offset)) {
          const auto line = static_cast<std::uint32_t>(i);
          const auto [at, added] = linesOf.try_emplace(forward[k].offset, line, kNoLine);
          if (!added && at->second.first != line) {
            at->second.second = line;
          }
        }
      }
      backward.swap(next);
    }
    for (const auto& [offset, lines] : linesOf) {
      FLayout.undecided.push_back({Wrapped(FLayout.start + offset), lines.first, lines.second});
    }
    std::sort(
        FLayout.undecided.begin(), FLayout.undecided.end(),
        [](const UndecidedTarget& a, const UndecidedTarget& b) { return a.address < b.address; });
  }

  // ---- the lengths of the best state written into the layout

  bool Apply() {
    bool changed = false;
    for (std::uint32_t at = FBest.choice; at != kNoChoice; at = FChoices[at].previous) {
      const Choice& choice = FChoices[at];
      LineItem& item = FLayout.items[choice.line];
      if (item.kind == LineKind::Branch) {
        Branch& branch = FLayout.branches[item.at];
        const Form form = choice.option == 0 ? Form::Short : Form::Near;
        if (branch.form != form) {
          branch.form = form;
          branch.haveBytes = false;
          FLayout.SetSize(branch, form == Form::Short ? branch.shortSize : branch.nearSize);
          changed = true;
        }
        continue;
      }
      const ByteString& bytes = FOptions[choice.line]->encodings[choice.option];
      if (bytes.size != item.size) {
        item.at = static_cast<std::uint32_t>(FLayout.pool.size());
        FLayout.pool.insert(FLayout.pool.end(), bytes.bytes.begin(),
                            bytes.bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size));
        FLayout.SetSize(choice.line, bytes.size);
        changed = true;
      }
    }
    return changed;
  }

  Layout& FLayout;
  std::vector<std::uint64_t> FTargets;   // sorted, once each
  std::vector<std::uint64_t> FUncounted; // of branches among misread lines, the same
  EncodingLengths FEncodings;
  std::unordered_map<std::string_view, Lengths, NameHash, std::equal_to<>>
      FLengths;                          // by the line's code
  std::vector<const Lengths*> FOptions;  // by line: null for a line of one length
  std::vector<NearLikely> FNearLikely;   // by branch
  std::vector<bool> FMisread;            // by line: may be misread after data (MarkMisread)
  std::vector<bool> FBeforeComputedJump; // by line: MarkComputedJumps
  // By line: its memory operand is off the register that holds the GOT
  // there, so a 32-bit displacement is no rarer than an 8-bit one.
  std::vector<bool> FOffGot;
  // The code jumps through a table: the line after a row of padding may be
  // a case no number names.
  bool FCasesUnnamed = false;
  std::vector<State> FStates;
  std::vector<State> FNext;
  std::vector<std::size_t> FRuns; // where each length's run ends in FNext, but the last
  std::vector<State> FMerged;
  std::vector<State> FSpare;
  std::vector<Choice> FChoices;
  State FBest;
};

} // namespace

bool ChooseLengths(Layout& layout) {
  return LengthChooser(layout).Run();
}

} // namespace bytesetasm::assembler
