#include "asm/original_code.h"

#include "asm/decoded_lines.h"
#include "asm/line_diff.h"
#include "core/listing.h"
#include "rtl/exception.h"

#include <algorithm>
#include <bit>

namespace bytesetasm::assembler {

namespace {

bool IsRelativeBranchId(std::uint32_t id) {
  switch (id) {
  case X86_INS_CALL:
  case X86_INS_JAE:
  case X86_INS_JA:
  case X86_INS_JBE:
  case X86_INS_JB:
  case X86_INS_JCXZ:
  case X86_INS_JECXZ:
  case X86_INS_JE:
  case X86_INS_JGE:
  case X86_INS_JG:
  case X86_INS_JLE:
  case X86_INS_JL:
  case X86_INS_JMP:
  case X86_INS_JNE:
  case X86_INS_JNO:
  case X86_INS_JNP:
  case X86_INS_JNS:
  case X86_INS_JO:
  case X86_INS_JP:
  case X86_INS_JS:
  case X86_INS_LOOP:
  case X86_INS_LOOPE:
  case X86_INS_LOOPNE:
  case X86_INS_XBEGIN:
    return true;
  default:
    return false;
  }
}

constexpr std::size_t kMostDecodedLines = 1 << 17;
constexpr std::uint32_t kMostReplacedLines = 16;

std::string_view TrimmedEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

} // namespace

std::string_view ComparedPart(std::string_view line) {
  return TrimmedEnd(line.substr(0, line.find(';')));
}

bool ReadListedNumber(std::string_view text, std::uint64_t& value) {
  unsigned base = 10;
  if (text.starts_with("0x")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.size() > 16) {
    return false;
  }
  value = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    value = value * base + digit;
  }
  return true;
}

// Lines are compared with the instructions as they are decoded, and only
// from the first line that differs on are the listing's lines written out
// and searched for a longest common subsequence: an unedited listing costs
// at most one decoding and no copy of the text. While the lines are the
// same, a line met again whose bytes are those it was decoded from before
// is not decoded again: outside relative branches Capstone's text depends on
// the bytes alone (see encoding_cache.h).
OriginalCode::OriginalCode(std::span<const std::uint8_t> bytes, std::uint64_t address,
                           std::span<const std::string_view> lines)
    : FBytes(bytes), FAddress(address), FKept(lines.size(), kNone) {
  ListingOptions options;
  options.address = address;
  TCapstone decoder;
  if (OpenListingDecoder(decoder, bytes, options) != CS_ERR_OK) {
    throw Exception("Capstone cannot decode 32-bit x86");
  }
  FInstructions.reserve(bytes.size() / 3 + 1); // about 3.5 bytes an instruction
  std::size_t same = 0;                        // lines equal from the start
  DecodedLines decoded;
  std::string texts;
  std::vector<std::uint32_t> textEnds;
  std::size_t offset = 0;
  TCsInsn insn;
  while (offset < bytes.size()) {
    const bool inStep = same == FInstructions.size() && same < lines.size();
    const std::string_view code = inStep ? ComparedPart(lines[same]) : std::string_view();
    if (inStep) {
      const std::span<const std::uint8_t> known = decoded.Find(code);
      if (!known.empty() && known.size() <= bytes.size() - offset &&
          std::equal(known.begin(), known.end(), bytes.begin() + offset)) {
        FInstructions.push_back(
            {static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(known.size())});
        offset += known.size();
        ++same;
        continue;
      }
    }
    decoder.SetCode(bytes.data() + offset, bytes.size() - offset);
    std::uint64_t next = address + offset;
    if (!decoder.GetNext(next, insn)) {
      break;
    }
    OriginalInstruction instruction;
    instruction.offset = static_cast<std::uint32_t>(offset);
    instruction.size = static_cast<std::uint8_t>(insn.size);
    instruction.relativeBranch =
        IsRelativeBranchId(insn.id) && ReadListedNumber(insn.op_str, instruction.target);
    FInstructions.push_back(instruction);
    offset += insn.size;
    if (inStep && IsListingLine(code, insn.mnemonic, insn.op_str)) {
      if (!IsRelativeBranchId(insn.id)) {
        decoded.Keep(code, bytes.subspan(instruction.offset, instruction.size), kMostDecodedLines);
      }
      ++same;
      continue;
    }
    AppendListingLine(texts, insn.mnemonic, insn.op_str);
    texts.resize(TrimmedEnd(texts).size());
    textEnds.push_back(static_cast<std::uint32_t>(texts.size()));
  }
  FStarts.assign((bytes.size() + 63) / 64, 0);
  for (const OriginalInstruction& instruction : FInstructions) {
    FStarts[instruction.offset / 64] |= std::uint64_t{1} << (instruction.offset % 64);
  }
  FStartsBefore.resize(FStarts.size());
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < FStarts.size(); ++i) {
    FStartsBefore[i] = count;
    count += static_cast<std::uint32_t>(std::popcount(FStarts[i]));
  }
  FLineOf.assign(FInstructions.size(), kNone);
  for (std::uint32_t i = 0; i < same; ++i) {
    FKept[i] = i;
    FLineOf[i] = i;
  }
  std::vector<std::string_view> original(textEnds.size());
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    original[i] = std::string_view(texts.data() + start, textEnds[i] - start);
    start = textEnds[i];
  }
  std::vector<std::string_view> edited(lines.size() - same);
  for (std::size_t i = 0; i < edited.size(); ++i) {
    edited[i] = ComparedPart(lines[same + i]);
  }
  // Between two kept lines, the original lines that are gone are replaced
  // one by one by the new lines there, when both are few: a line or a few
  // rewritten in place. Past that the text there is other code, and a branch
  // into it is better an error than bound to a line by its position.
  auto edit = static_cast<std::uint32_t>(same);
  auto gone = static_cast<std::uint32_t>(same);
  const auto replace = [&](std::uint32_t editEnd, std::uint32_t goneEnd) {
    if (editEnd - edit > kMostReplacedLines || goneEnd - gone > kMostReplacedLines) {
      return;
    }
    for (; edit < editEnd && gone < goneEnd; ++edit, ++gone) {
      FLineOf[gone] = edit;
    }
  };
  for (const LinePair& pair : CommonLines(edited, original)) {
    const auto line = static_cast<std::uint32_t>(same + pair.edited);
    const auto kept = static_cast<std::uint32_t>(same + pair.original);
    replace(line, kept);
    FKept[line] = kept;
    FLineOf[kept] = line;
    edit = line + 1;
    gone = kept + 1;
  }
  replace(static_cast<std::uint32_t>(lines.size()),
          static_cast<std::uint32_t>(FInstructions.size()));
}

TargetKind OriginalCode::Resolve(std::uint64_t target, std::uint32_t& line) const {
  if (target < FAddress || target - FAddress >= FBytes.size()) {
    return TargetKind::Absolute;
  }
  const std::uint64_t offset = target - FAddress;
  const std::uint64_t word = FStarts[offset / 64];
  const std::uint64_t bit = std::uint64_t{1} << (offset % 64);
  if ((word & bit) == 0) {
    return TargetKind::Absolute;
  }
  const std::size_t index = FStartsBefore[offset / 64] + std::popcount(word & (bit - 1));
  line = FLineOf[index];
  return line == kNone ? TargetKind::Deleted : TargetKind::Line;
}

} // namespace bytesetasm::assembler
