#include "asm/internal/original_code.h"

#include "asm/internal/line_diff.h"
#include "asm/internal/lower_case.h"
#include "asm/internal/original_listing.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

constexpr std::uint32_t kMostReplacedLines = 16;

} // namespace

// Lines are compared with the instructions as they are decoded, and only
// from the first line that differs on are the listing's lines matched
// (line_diff.h): an unedited listing costs at most one decoding and no copy
// of the text. A line near where the instruction's line is expected whose
// bytes, decoded before, stand at the instruction is its text without
// decoding it again: outside relative branches Capstone's text depends on
// the bytes alone, and the bytes of a whole instruction decode the same
// whatever follows them (see line_bytes_cache.h).
OriginalCode::OriginalCode(std::span<const std::uint8_t> bytes, std::uint64_t address,
                           std::span<const std::string_view> lines)
    : FBytes(bytes), FAddress(address), FKept(lines.size(), kNone) {
  // The original's instructions and their texts, as the conversion lists them.
  OriginalListing listing(bytes, address, lines, FInstructions);
  listing.Run();
  // Targets find their instruction by address; inner addresses only where
  // an original branch goes.
  IndexStarts();
  IndexTargetsWithin();
  // The lines equal from the start keep their instructions without a match.
  const std::size_t same = listing.Same();
  KeepSameStart(same);
  if (same == lines.size() && same == FInstructions.size()) {
    return; // unedited
  }
  // The rest of the text against the rest of the original: kept, moved and
  // rewritten lines.
  const std::vector<std::string_view> original = listing.TextsPastSame();
  Match(lines, same, original);
  // The choices left to tell: copies of kept lines, and lines whose text a
  // lost instruction had.
  FindCopies(lines);
  DoubtReplacements(lines, same, original);
  FindOtherBytes(lines, same, original);
  // Whether the text was listed from these bytes at all.
  JudgeFit(lines, same, original);
}

void OriginalCode::IndexStarts() {
  FStarts.assign((FBytes.size() + 63) / 64, 0);
  for (const OriginalInstruction& instruction : FInstructions) {
    FStarts[instruction.offset / 64] |= std::uint64_t{1} << (instruction.offset % 64);
  }
  FStartsBefore.resize(FStarts.size());
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < FStarts.size(); ++i) {
    FStartsBefore[i] = count;
    count += static_cast<std::uint32_t>(std::popcount(FStarts[i]));
  }
}

void OriginalCode::KeepSameStart(std::size_t same) {
  FLineOf.assign(FInstructions.size(), kNone);
  FFate.assign(FInstructions.size(), LineFate::Gone);
  for (std::uint32_t i = 0; i < same; ++i) {
    FKept[i] = i;
    FLineOf[i] = i;
    FFate[i] = LineFate::Kept;
  }
  FKeptCount = same;
}

namespace {

// The code of the text's lines from `first` on.
std::vector<std::string_view> CodesFrom(std::span<const std::string_view> lines,
                                        std::size_t first) {
  std::vector<std::string_view> codes(lines.size() - first);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = CodeOf(lines[first + i]);
  }
  return codes;
}

// The text lines in [begin, end) that are new: not kept, and not blank.
std::span<const std::uint32_t> NewLinesIn(std::span<const std::string_view> lines,
                                          std::span<const std::uint32_t> kept, std::uint32_t begin,
                                          std::uint32_t end, std::vector<std::uint32_t>& out) {
  out.clear();
  for (std::uint32_t line = begin; line < end; ++line) {
    if (kept[line] == OriginalCode::kNone && !CodeOf(lines[line]).empty()) {
      out.push_back(line);
    }
  }
  return out;
}

// The original instructions in [begin, end) whose line is gone.
std::span<const std::uint32_t> GoneIn(std::span<const LineFate> fates, std::uint32_t begin,
                                      std::uint32_t end, std::vector<std::uint32_t>& out) {
  out.clear();
  for (std::uint32_t instruction = begin; instruction < end; ++instruction) {
    if (fates[instruction] == LineFate::Gone) {
      out.push_back(instruction);
    }
  }
  return out;
}

} // namespace

// The moved lines first: between the lines kept in order, a moved line is
// no new line to replace a gone one with.
void OriginalCode::Match(std::span<const std::string_view> lines, std::size_t same,
                         const std::vector<std::string_view>& original) {
  const LineMatch match = MatchLines(CodesFrom(lines, same), original);
  const auto first = static_cast<std::uint32_t>(same);
  for (const LinePair& pair : match.moved) {
    KeepLine(first + pair.edited, first + pair.original, LineFate::Moved);
  }
  KeepInOrder(lines, first, match.inOrder, original);
}

void OriginalCode::KeepLine(std::uint32_t line, std::uint32_t instruction, LineFate fate) {
  FKept[line] = instruction;
  FLineOf[instruction] = line;
  FFate[instruction] = fate;
  ++FKeptCount;
}

// Each gap in front of a line kept in order, and the one after the last,
// has its gone lines replaced before the line is kept.
void OriginalCode::KeepInOrder(std::span<const std::string_view> lines, std::uint32_t first,
                               std::span<const LinePair> inOrder,
                               const std::vector<std::string_view>& original) {
  std::vector<std::uint32_t> newLines;
  std::vector<std::uint32_t> goneLines;
  std::uint32_t edit = first; // the first text line past the last kept one
  std::uint32_t gone = first; // the first original instruction past the last kept one
  for (const LinePair& pair : inOrder) {
    const std::uint32_t line = first + pair.edited;
    const std::uint32_t kept = first + pair.original;
    ReplaceInPlace(lines, original, first, NewLinesIn(lines, FKept, edit, line, newLines),
                   GoneIn(FFate, gone, kept, goneLines));
    KeepLine(line, kept, LineFate::Kept);
    edit = line + 1;
    gone = kept + 1;
  }
  ReplaceInPlace(lines, original, first,
                 NewLinesIn(lines, FKept, edit, static_cast<std::uint32_t>(lines.size()), newLines),
                 GoneIn(FFate, gone, static_cast<std::uint32_t>(FInstructions.size()), goneLines));
}

namespace {

// The first word of each code (the mnemonic, or a prefix) is the same, in
// any letter case.
bool SameFirstWord(std::string_view a, std::string_view b) {
  const auto first = [](std::string_view code) { return code.substr(0, code.find(' ')); };
  char one[32];
  char other[32];
  return ToLower(first(a), one) == ToLower(first(b), other);
}

} // namespace

// Between two lines kept in order, the original lines that are gone are
// replaced one by one by the new lines there, when both are few: a line or a
// few rewritten in place. Past that the text there is other code, and a
// branch into it is better an error than bound to a line by its position.
// Where the new lines are more or fewer, a gone branch took its place as a
// branch in the new line of its mnemonic (lines inserted next to a branch
// retargeted), whichever line took its place at its position.
void OriginalCode::ReplaceInPlace(std::span<const std::string_view> lines,
                                  std::span<const std::string_view> original, std::uint32_t first,
                                  std::span<const std::uint32_t> newLines,
                                  std::span<const std::uint32_t> goneLines) {
  if (newLines.size() > kMostReplacedLines || goneLines.size() > kMostReplacedLines) {
    return;
  }
  // One line rewritten is no guess: nothing else stands where it stood.
  const LineFate fate =
      newLines.size() == 1 && goneLines.size() == 1 ? LineFate::ReplacedOne : LineFate::Replaced;
  for (std::size_t k = 0; k < newLines.size() && k < goneLines.size(); ++k) {
    FLineOf[goneLines[k]] = newLines[k];
    FFate[goneLines[k]] = fate;
    if (FReplaced.empty()) {
      FReplaced.assign(FKept.size(), kNone);
    }
    FReplaced[newLines[k]] = goneLines[k];
  }
  if (newLines.size() == goneLines.size()) {
    return;
  }
  // In order: each gone branch with the next new line of its mnemonic.
  auto from = newLines.begin();
  for (const std::uint32_t gone : goneLines) {
    if (!FInstructions[gone].relativeBranch) {
      continue;
    }
    const std::string_view code = original[gone - first];
    const auto like = std::find_if(from, newLines.end(), [&](std::uint32_t line) {
      return SameFirstWord(CodeOf(lines[line]), code);
    });
    if (like != newLines.end()) {
      FReplaced[*like] = gone;
      from = like + 1;
    }
  }
}

std::uint32_t OriginalCode::ReplacedBy(std::size_t line) const {
  return FReplaced.empty() ? kNone : FReplaced[line];
}

// A new line next to a kept line of the same text, with only new or blank
// lines between them: the match could as well have kept the new one (a line
// duplicated, or one inserted beside its like). Further away, keeping the
// other one would lose a kept line between them, so the match is sure.
void OriginalCode::FindCopies(std::span<const std::string_view> lines) {
  const auto pair = [&](std::size_t added, std::size_t kept) {
    if (FCopy.empty()) {
      FCopy.assign(lines.size(), kNone);
    }
    FCopy[added] = static_cast<std::uint32_t>(kept);
    if (FCopy[kept] == kNone) {
      FCopy[kept] = static_cast<std::uint32_t>(added);
    }
  };
  std::size_t lastKept = SIZE_MAX;
  std::vector<std::size_t> pending; // new lines since the last kept one
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view code = CodeOf(lines[i]);
    if (code.empty()) {
      continue;
    }
    if (FKept[i] == kNone) {
      if (lastKept != SIZE_MAX && CodeOf(lines[lastKept]) == code) {
        pair(i, lastKept);
      } else {
        pending.push_back(i);
      }
      continue;
    }
    for (const std::size_t added : pending) {
      if (CodeOf(lines[added]) == code) {
        pair(added, i);
      }
    }
    pending.clear();
    lastKept = i;
  }
}

// A line whose text an original instruction that lost its line has too: a
// new line may be that instruction, moved or copied; a kept line may be it
// when nothing kept stands between the two in the original (which of two
// like lines next to each other was deleted, the text does not say). If
// their bytes are other ones, the match chose.
void OriginalCode::FindOtherBytes(std::span<const std::string_view> lines, std::size_t same,
                                  const std::vector<std::string_view>& original) {
  // An instruction rewritten in place by one line for sure is not lost: the
  // line at its place is it.
  const auto lostAt = [&](std::size_t i) {
    return i >= same && FFate[i] != LineFate::Kept && FFate[i] != LineFate::Moved &&
           FFate[i] != LineFate::ReplacedOne;
  };
  std::unordered_map<std::string_view, std::uint32_t, NameHash> lost;
  for (std::size_t i = same; i < FInstructions.size(); ++i) {
    if (lostAt(i)) {
      lost.emplace(original[i - same], static_cast<std::uint32_t>(i));
    }
  }
  if (lost.empty()) {
    return;
  }
  const auto note = [&](std::size_t line, std::uint32_t instruction) {
    if (FOtherBytes.empty()) {
      FOtherBytes.assign(lines.size(), kNone);
    }
    FOtherBytes[line] = instruction;
  };
  for (std::size_t i = same; i < lines.size(); ++i) {
    const std::string_view code = CodeOf(lines[i]);
    if (FKept[i] == kNone) {
      if (const auto found = lost.find(code); found != lost.end()) {
        note(i, found->second);
      }
      continue;
    }
    const std::uint32_t kept = FKept[i];
    for (const int step : {-1, 1}) {
      for (std::int64_t j = static_cast<std::int64_t>(kept) + step;
           j >= 0 && j < static_cast<std::int64_t>(FInstructions.size()) &&
           lostAt(static_cast<std::size_t>(j)) && std::abs(j - kept) <= kMostReplacedLines;
           j += step) {
        if (original[static_cast<std::size_t>(j) - same] == code) {
          note(i, static_cast<std::uint32_t>(j));
          break;
        }
      }
    }
  }
}

// A line rewritten alone in its place was that line only when the lines
// around it are the original's, two on each side, its old text stands at no
// new line and at no line kept out of step with its neighbours, and the new
// line has no text the original has (it may be that line, moved or
// copied). Next to other edits a kept line
// may be a new one that happens to read like it, the old text elsewhere may
// be the old line moved (a swap, which the match may bind to another line of
// that text), and a copy
// next to its like reads as a line duplicated where the old one was
// deleted: which line took its place is a guess again.
void OriginalCode::DoubtReplacements(std::span<const std::string_view> lines, std::size_t same,
                                     const std::vector<std::string_view>& original) {
  std::unordered_map<std::string_view, std::vector<std::uint32_t>, NameHash> replaced;
  for (std::size_t i = same; i < FInstructions.size(); ++i) {
    if (FFate[i] == LineFate::ReplacedOne) {
      replaced[original[i - same]];
    }
  }
  if (replaced.empty()) {
    return;
  }
  // A kept line next to the line that rewrote the instruction next to its
  // own, which had its text: out of step with its neighbours only by that
  // rewrite, it is the instruction it keeps, in order.
  const auto nextToItsRewrite = [&](std::uint32_t line) {
    const std::uint32_t kept = FKept[line];
    for (const int step : {-1, 1}) {
      const std::int64_t next = static_cast<std::int64_t>(kept) + step;
      if (next >= static_cast<std::int64_t>(same) &&
          next < static_cast<std::int64_t>(FInstructions.size())) {
        const auto j = static_cast<std::size_t>(next);
        if (FFate[j] == LineFate::ReplacedOne && original[j - same] == CodeOf(lines[line]) &&
            static_cast<std::int64_t>(FLineOf[j]) == static_cast<std::int64_t>(line) + step) {
          return true;
        }
      }
    }
    return false;
  };
  // The lines with an old text: a new one, or one kept out of step with its
  // neighbours, may be the old line moved.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto found = replaced.find(CodeOf(lines[i]));
    if (found != replaced.end() && (FKept[i] == kNone || FFate[FKept[i]] == LineFate::Moved ||
                                    (!KeptAround(lines, static_cast<std::uint32_t>(i), FKept[i]) &&
                                     !nextToItsRewrite(static_cast<std::uint32_t>(i))))) {
      found->second.push_back(static_cast<std::uint32_t>(i));
    }
  }
  // The new lines' texts that the original has too: such a line may be
  // that instruction, moved or copied, rather than the old line rewritten.
  std::unordered_map<std::string_view, bool, NameHash> newTexts; // text -> the original has it
  for (std::size_t i = same; i < FInstructions.size(); ++i) {
    if (FFate[i] == LineFate::ReplacedOne) {
      newTexts.emplace(CodeOf(lines[FLineOf[i]]), false);
    }
  }
  for (std::size_t i = 0; i < FInstructions.size(); ++i) {
    const auto found = newTexts.find(i < same ? CodeOf(lines[i]) : original[i - same]);
    if (found != newTexts.end()) {
      found->second = true;
    }
  }
  for (std::size_t i = same; i < FInstructions.size(); ++i) {
    if (FFate[i] != LineFate::ReplacedOne) {
      continue;
    }
    const std::vector<std::uint32_t>& elsewhere = replaced[original[i - same]];
    const bool movedMaybe = std::any_of(elsewhere.begin(), elsewhere.end(),
                                        [&](std::uint32_t line) { return line != FLineOf[i]; });
    if (movedMaybe || newTexts[CodeOf(lines[FLineOf[i]])] || CopyOf(FLineOf[i]) != kNone ||
        !KeptAround(lines, FLineOf[i], static_cast<std::uint32_t>(i))) {
      FFate[i] = LineFate::Replaced;
    }
  }
}

// The two statements before text line `line` and the two after it keep the
// two original instructions before `instruction` and the two after it, in
// step; the text's or the original's start or end may stand for them.
bool OriginalCode::KeptAround(std::span<const std::string_view> lines, std::uint32_t line,
                              std::uint32_t instruction) const {
  for (const int step : {-1, 1}) {
    std::int64_t at = line;
    std::int64_t expected = instruction;
    for (int k = 0; k < 2; ++k) {
      do {
        at += step;
      } while (at >= 0 && at < static_cast<std::int64_t>(lines.size()) &&
               CodeOf(lines[static_cast<std::size_t>(at)]).empty());
      expected += step;
      const bool textEnds = at < 0 || at >= static_cast<std::int64_t>(lines.size());
      const bool originalEnds =
          expected < 0 || expected >= static_cast<std::int64_t>(FInstructions.size());
      if (textEnds || originalEnds) {
        if (textEnds != originalEnds) {
          return false;
        }
        break;
      }
      if (FKept[static_cast<std::size_t>(at)] != static_cast<std::uint32_t>(expected)) {
        return false;
      }
    }
  }
  return true;
}

std::uint32_t OriginalCode::LostWithTextOf(std::size_t line) const {
  return FOtherBytes.empty() ? kNone : FOtherBytes[line];
}

std::uint32_t OriginalCode::CopyOf(std::size_t line) const {
  return FCopy.empty() ? kNone : FCopy[line];
}

// A text listed at another address has, where the original's branches
// stand, branches of the same kind to numbers outside the original's code;
// a retargeted branch names an instruction of it.
void OriginalCode::JudgeFit(std::span<const std::string_view> lines, std::size_t same,
                            const std::vector<std::string_view>& original) {
  std::size_t kept = 0;
  std::size_t outside = 0;
  for (std::size_t i = 0; i < FInstructions.size(); ++i) {
    if (!FInstructions[i].relativeBranch) {
      continue;
    }
    if (FFate[i] == LineFate::Kept || FFate[i] == LineFate::Moved) {
      ++kept;
      continue;
    }
    if ((FFate[i] != LineFate::Replaced && FFate[i] != LineFate::ReplacedOne) || i < same) {
      continue;
    }
    const std::string_view code = CodeOf(lines[FLineOf[i]]);
    const std::optional<WrittenTarget> written = ListedTargetOf(code);
    const std::optional<WrittenTarget> listed = ListedTargetOf(original[i - same]);
    if (written && listed &&
        code.substr(0, written->offset) == original[i - same].substr(0, listed->offset) &&
        Within(listed->value) && !Within(written->value)) {
      ++outside;
    }
  }
  FOutside = outside;
  if (outside >= 2 && outside > kept) {
    FFit = OriginalFit::BranchesGoOutside;
  }
}

// Addresses wrap at 2^32, as the listing prints them: code listed just below
// 2^32 names the instructions past the wrap by small numbers.
std::uint64_t OriginalCode::OffsetOf(std::uint64_t address) const {
  return (address - FAddress) & 0xFFFFFFFFu;
}

bool OriginalCode::Within(std::uint64_t address) const {
  return OffsetOf(address) < FBytes.size();
}

void OriginalCode::IndexTargetsWithin() {
  for (const OriginalInstruction& instruction : FInstructions) {
    if (instruction.relativeBranch && Within(instruction.target)) {
      FTargetsWithin.push_back(OffsetOf(instruction.target));
    }
  }
  std::sort(FTargetsWithin.begin(), FTargetsWithin.end());
  FTargetsWithin.erase(std::unique(FTargetsWithin.begin(), FTargetsWithin.end()),
                       FTargetsWithin.end());
}

TargetBinding OriginalCode::Resolve(std::uint64_t target) const {
  TargetBinding binding;
  if (!Within(target) || FInstructions.empty()) {
    return binding;
  }
  const std::uint64_t offset = OffsetOf(target);
  // The instruction at or before the offset: the last start bit up to it.
  std::size_t word = offset / 64;
  std::uint64_t bits =
      FStarts[word] &
      (offset % 64 == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << (offset % 64)) - 1);
  while (bits == 0 && word > 0) {
    bits = FStarts[--word];
  }
  if (bits == 0) {
    return binding; // before the first instruction: cannot happen, the first starts at 0
  }
  const unsigned bit = 63 - static_cast<unsigned>(std::countl_zero(bits));
  const std::size_t index =
      FStartsBefore[word] +
      std::popcount(FStarts[word] &
                    (bit == 63 ? ~std::uint64_t{0} >> 1 : (std::uint64_t{1} << bit) - 1));
  const OriginalInstruction& instruction = FInstructions[index];
  binding.instruction = static_cast<std::uint32_t>(index);
  binding.offset = static_cast<std::uint32_t>(offset - instruction.offset);
  if (binding.offset >= instruction.size) {
    return TargetBinding{}; // past the bytes decoded
  }
  binding.line = FLineOf[index];
  const LineFate fate = FFate[index];
  const bool kept = fate == LineFate::Kept || fate == LineFate::Moved;
  const bool replaced = fate == LineFate::Replaced || fate == LineFate::ReplacedOne;
  binding.moved = fate == LineFate::Moved;
  binding.guessed = fate == LineFate::Replaced;
  if (binding.offset != 0 &&
      !std::binary_search(FTargetsWithin.begin(), FTargetsWithin.end(), offset)) {
    binding.kind = TargetKind::InsideUnreached;
  } else if (binding.offset != 0) {
    binding.kind = kept ? TargetKind::Inside : TargetKind::InsideLost;
  } else if (kept) {
    binding.kind = TargetKind::Line;
  } else {
    binding.kind = replaced ? TargetKind::Rewritten : TargetKind::Deleted;
  }
  return binding;
}

} // namespace bytesetasm::assembler
