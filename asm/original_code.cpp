#include "asm/internal/original_code.h"

#include "asm/internal/line_bytes_cache.h"
#include "asm/internal/line_diff.h"
#include "asm/internal/listed_number.h"
#include "asm/internal/listing_decoder.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"
#include "core/listing.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

constexpr std::uint32_t kMostReplacedLines = 16;

// Past the first edit, the lines this far from where the next instruction's
// line is expected are tried for its text: a few lines inserted in front of
// it do not make it decoded again.
constexpr std::size_t kLookAhead = 4;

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
  ListingDecoder decoder;
  FInstructions.reserve(bytes.size() / 3 + 1); // about 3.5 bytes an instruction
  std::size_t same = 0;                        // lines equal from the start
  std::size_t cursor = 0; // the text line the next instruction is looked for at
  LineBytesCache decoded;
  // The texts of the instructions past the lines equal from the start: a
  // line's own text where one near the cursor lists the instruction, else
  // the text decoded into `texts`.
  struct Text {
    const char* line = nullptr;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };
  std::vector<Text> originalTexts;
  std::string texts;
  std::size_t offset = 0;
  TCsInsn insn;
  const auto take = [&](std::size_t line, std::size_t size) {
    const bool inStep = same == FInstructions.size();
    FInstructions.back().size = static_cast<std::uint8_t>(size);
    const std::string_view code = CodeOf(lines[line]);
    if (inStep) {
      ++same;
    } else {
      originalTexts.push_back({code.data(), 0, static_cast<std::uint32_t>(code.size())});
    }
    cursor = line + 1;
  };
  while (offset < bytes.size()) {
    const bool inStep = same == FInstructions.size();
    const std::size_t lookAhead = std::min(lines.size(), cursor + (inStep ? 1 : kLookAhead));
    // A line near the cursor whose bytes, met before, stand here: it lists
    // them without decoding them again.
    bool known = false;
    for (std::size_t line = cursor; line < lookAhead && !known; ++line) {
      const std::span<const std::uint8_t> seen = decoded.Find(CodeOf(lines[line]));
      if (!seen.empty() && seen.size() <= bytes.size() - offset &&
          std::equal(seen.begin(), seen.end(), bytes.begin() + offset)) {
        FInstructions.push_back({static_cast<std::uint32_t>(offset), 0});
        take(line, seen.size());
        offset += seen.size();
        known = true;
      }
    }
    if (known) {
      continue;
    }
    if (!decoder.Decode(bytes.subspan(offset), address + offset, insn)) {
      break;
    }
    OriginalInstruction instruction;
    instruction.offset = static_cast<std::uint32_t>(offset);
    instruction.size = static_cast<std::uint8_t>(insn.size);
    instruction.relativeBranch = IsRelativeBranch(insn, instruction.target);
    FInstructions.push_back(instruction);
    offset += insn.size;
    bool listed = false;
    for (std::size_t line = cursor; line < lookAhead && !listed; ++line) {
      const std::string_view code = CodeOf(lines[line]);
      if (IsListingLine(code, insn.mnemonic, insn.op_str)) {
        // A byte that is no instruction lists as data only where nothing
        // decodes: elsewhere the same byte starts an instruction.
        if (!IsBranchInstruction(insn) && !code.starts_with(".byte")) {
          decoded.Keep(code, bytes.subspan(instruction.offset, instruction.size));
        }
        take(line, insn.size);
        listed = true;
      }
    }
    if (!listed) {
      const auto start = static_cast<std::uint32_t>(texts.size());
      AppendListingLine(texts, insn.mnemonic, insn.op_str);
      texts.resize(start + CodeOf(std::string_view(texts).substr(start)).size());
      originalTexts.push_back({nullptr, start, static_cast<std::uint32_t>(texts.size() - start)});
    }
  }
  IndexStarts();
  FLineOf.assign(FInstructions.size(), kNone);
  FFate.assign(FInstructions.size(), LineFate::Gone);
  for (std::uint32_t i = 0; i < same; ++i) {
    FKept[i] = i;
    FLineOf[i] = i;
    FFate[i] = LineFate::Kept;
  }
  FKeptCount = same;
  if (same == lines.size() && same == FInstructions.size()) {
    return; // unedited
  }
  std::vector<std::string_view> original(originalTexts.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    const Text& text = originalTexts[i];
    original[i] =
        std::string_view(text.line != nullptr ? text.line : texts.data() + text.start, text.size);
  }
  Match(lines, same, original);
  FindCopies(lines);
  FindOtherBytes(lines, same, original);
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

// Between two lines kept in order, the original lines that are gone are
// replaced one by one by the new lines there, when both are few: a line or a
// few rewritten in place. Past that the text there is other code, and a
// branch into it is better an error than bound to a line by its position.
void OriginalCode::Match(std::span<const std::string_view> lines, std::size_t same,
                         const std::vector<std::string_view>& original) {
  std::vector<std::string_view> edited(lines.size() - same);
  for (std::size_t i = 0; i < edited.size(); ++i) {
    edited[i] = CodeOf(lines[same + i]);
  }
  const LineMatch match = MatchLines(edited, original);
  const auto keep = [&](const LinePair& pair, LineFate fate) {
    const auto line = static_cast<std::uint32_t>(same + pair.edited);
    const auto kept = static_cast<std::uint32_t>(same + pair.original);
    FKept[line] = kept;
    FLineOf[kept] = line;
    FFate[kept] = fate;
    ++FKeptCount;
  };
  for (const LinePair& pair : match.moved) {
    keep(pair, LineFate::Moved);
  }
  auto edit = static_cast<std::uint32_t>(same);
  auto gone = static_cast<std::uint32_t>(same);
  std::vector<std::uint32_t> newLines;
  std::vector<std::uint32_t> goneLines;
  const auto replace = [&](std::uint32_t editEnd, std::uint32_t goneEnd) {
    newLines.clear();
    goneLines.clear();
    for (; edit < editEnd; ++edit) {
      if (FKept[edit] == kNone && !CodeOf(lines[edit]).empty()) {
        newLines.push_back(edit);
      }
    }
    for (; gone < goneEnd; ++gone) {
      if (FFate[gone] == LineFate::Gone) {
        goneLines.push_back(gone);
      }
    }
    if (newLines.size() > kMostReplacedLines || goneLines.size() > kMostReplacedLines) {
      return;
    }
    for (std::size_t k = 0; k < newLines.size() && k < goneLines.size(); ++k) {
      FLineOf[goneLines[k]] = newLines[k];
      FFate[goneLines[k]] = LineFate::Replaced;
    }
  };
  for (const LinePair& pair : match.inOrder) {
    const auto line = static_cast<std::uint32_t>(same + pair.edited);
    const auto kept = static_cast<std::uint32_t>(same + pair.original);
    replace(line, kept);
    keep(pair, LineFate::Kept);
    edit = line + 1;
    gone = kept + 1;
  }
  replace(static_cast<std::uint32_t>(lines.size()),
          static_cast<std::uint32_t>(FInstructions.size()));
}

// Lines that are not kept but say what a kept line says: which of them keeps
// the original bytes, and which one a branch goes to, is a choice to tell.
void OriginalCode::FindCopies(std::span<const std::string_view> lines) {
  struct Added {
    std::uint32_t line = kNone; // the first line that is not kept
    std::uint32_t kept = kNone; // the first kept line
    bool bytesVary = false;     // the kept lines' original bytes differ
  };
  std::unordered_map<std::string_view, Added, NameHash> added;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view code = CodeOf(lines[i]);
    if (FKept[i] == kNone && !code.empty()) {
      added.emplace(code, Added{static_cast<std::uint32_t>(i)});
    }
  }
  if (added.empty()) {
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (FKept[i] == kNone) {
      continue;
    }
    const auto found = added.find(CodeOf(lines[i]));
    if (found == added.end()) {
      continue;
    }
    Added& copy = found->second;
    if (FCopy.empty()) {
      FCopy.assign(lines.size(), kNone);
    }
    FCopy[i] = copy.line;
    if (copy.kept == kNone) {
      copy.kept = static_cast<std::uint32_t>(i);
    } else {
      const std::span<const std::uint8_t> first = BytesOf(FKept[copy.kept]);
      const std::span<const std::uint8_t> these = BytesOf(FKept[i]);
      copy.bytesVary =
          copy.bytesVary || !std::equal(first.begin(), first.end(), these.begin(), these.end());
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (FKept[i] != kNone || FCopy.empty()) {
      continue;
    }
    const auto found = added.find(CodeOf(lines[i]));
    if (found != added.end() && found->second.kept != kNone) {
      FCopy[i] = found->second.kept;
      if (found->second.bytesVary) {
        if (FCopyBytesVary.empty()) {
          FCopyBytesVary.assign(lines.size(), false);
        }
        FCopyBytesVary[i] = true;
      }
    }
  }
}

bool OriginalCode::CopyBytesVary(std::size_t line) const {
  return !FCopyBytesVary.empty() && FCopyBytesVary[line];
}

// A line whose text an original instruction that lost its line has too: the
// line may be that instruction, moved or copied, and if its bytes are other
// ones, the match chose.
void OriginalCode::FindOtherBytes(std::span<const std::string_view> lines, std::size_t same,
                                  const std::vector<std::string_view>& original) {
  std::unordered_map<std::string_view, std::uint32_t, NameHash> lost;
  for (std::size_t i = same; i < FInstructions.size(); ++i) {
    if (FFate[i] == LineFate::Gone || FFate[i] == LineFate::Replaced) {
      lost.emplace(original[i - same], static_cast<std::uint32_t>(i));
    }
  }
  if (lost.empty()) {
    return;
  }
  for (std::size_t i = same; i < lines.size(); ++i) {
    const auto found = lost.find(CodeOf(lines[i]));
    if (found == lost.end()) {
      continue;
    }
    if (FOtherBytes.empty()) {
      FOtherBytes.assign(lines.size(), kNone);
    }
    FOtherBytes[i] = found->second;
  }
}

std::uint32_t OriginalCode::LostWithTextOf(std::size_t line) const {
  return FOtherBytes.empty() ? kNone : FOtherBytes[line];
}

std::uint32_t OriginalCode::CopyOf(std::size_t line) const {
  return FCopy.empty() ? kNone : FCopy[line];
}

namespace {

// "jmp  0x1f" without its number, when the last word is one.
bool SplitTarget(std::string_view code, std::string_view& head, std::uint64_t& target) {
  const std::size_t blank = code.rfind(' ');
  if (blank == std::string_view::npos) {
    return false;
  }
  head = code.substr(0, blank);
  return ReadListedNumber(code.substr(blank + 1), target);
}

} // namespace

void OriginalCode::JudgeFit(std::span<const std::string_view> lines, std::size_t same,
                            const std::vector<std::string_view>& original) {
  std::size_t statements = 0;
  for (const std::string_view line : lines) {
    statements += CodeOf(line).empty() ? 0 : 1;
  }
  // No bytes bind nothing: an empty original is as good as none.
  if (!FInstructions.empty() &&
      (FKeptCount * 2 < FInstructions.size() || FKeptCount * 4 < statements)) {
    FFit = OriginalFit::FewLinesInCommon;
    return;
  }
  std::size_t agree = 0;
  std::size_t disagree = 0;
  for (std::size_t i = 0; i < FInstructions.size(); ++i) {
    if (!FInstructions[i].relativeBranch) {
      continue;
    }
    if (FFate[i] == LineFate::Kept || FFate[i] == LineFate::Moved) {
      ++agree;
      continue;
    }
    if (FFate[i] != LineFate::Replaced || i < same) {
      continue;
    }
    std::string_view writtenHead;
    std::string_view originalHead;
    std::uint64_t written = 0;
    std::uint64_t listed = 0;
    if (SplitTarget(CodeOf(lines[FLineOf[i]]), writtenHead, written) &&
        SplitTarget(original[i - same], originalHead, listed) && writtenHead == originalHead &&
        written != listed) {
      ++disagree;
    }
  }
  FDisagreeing = disagree;
  if (disagree >= 2 && disagree > agree) {
    FFit = OriginalFit::BranchesDisagree;
  }
}

TargetBinding OriginalCode::Resolve(std::uint64_t target) const {
  TargetBinding binding;
  if (target < FAddress || target - FAddress >= FBytes.size() || FInstructions.empty()) {
    return binding;
  }
  const std::uint64_t offset = target - FAddress;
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
  binding.moved = fate == LineFate::Moved;
  if (binding.offset != 0) {
    binding.kind = kept ? TargetKind::Inside : TargetKind::InsideLost;
  } else if (kept) {
    binding.kind = TargetKind::Line;
  } else {
    binding.kind = fate == LineFate::Replaced ? TargetKind::Rewritten : TargetKind::Deleted;
  }
  return binding;
}

} // namespace bytesetasm::assembler
