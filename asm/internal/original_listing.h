// The original listed as the conversion lists it, for the binding to the
// original (original_code.h): instruction by instruction, each
// instruction's line looked for in the text near where the last one was
// found, so that an unedited listing costs one decoding and no copy of the
// text, and a line whose bytes were met before is its text without decoding
// them again (line_bytes_cache.h).
#pragma once

#include "asm/internal/line_bytes_cache.h"
#include "asm/internal/listing_decoder.h"
#include "asm/internal/original_code.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"
#include "core/listing.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// Past the first edit, the lines this far from where the next instruction's
// line is expected are tried for its text: a few lines inserted in front of
// it do not make it decoded again.
inline constexpr std::size_t kLookAhead = 4;

// No listing line's code is longer: Capstone's mnemonic and operands, the
// separator between them.
inline constexpr std::size_t kLongestListedCode = CS_MNEMONIC_SIZE + 2 + sizeof(cs_insn{}.op_str);

// The original listed instruction by instruction, each instruction's line
// looked for in the text near the line the last one was found at (the
// cursor). It gives the instructions, the lines equal from the start and the
// texts of the instructions past them, which point into the text's lines or
// into the object: it must outlive their use.
class OriginalListing {
public:
  OriginalListing(std::span<const std::uint8_t> bytes, std::uint64_t address,
                  std::span<const std::string_view> lines,
                  std::vector<OriginalInstruction>& instructions)
      : FBytes(bytes), FAddress(address), FLines(lines), FInstructions(instructions) {
    FInstructions.reserve(bytes.size() / 3 + 1); // about 3.5 bytes an instruction
  }

  // Up to the end of the bytes, or to the first bytes that do not decode.
  void Run() {
    while (FOffset < FBytes.size()) {
      const bool inStep = FSame == FInstructions.size();
      const std::size_t lookAhead = std::min(FLines.size(), FCursor + (inStep ? 1 : kLookAhead));
      if (TakeKnownBytes(lookAhead)) {
        continue;
      }
      if (!DecodeNext()) {
        break;
      }
      if (!TakeListingLine(lookAhead)) {
        KeepDecodedText();
      }
    }
  }

  std::size_t Same() const { return FSame; }

  // The texts of the instructions past the lines equal from the start.
  std::vector<std::string_view> TextsPastSame() const {
    std::vector<std::string_view> original(FTexts.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
      const Text& text = FTexts[i];
      original[i] = std::string_view(
          text.line != nullptr ? text.line : FDecodedTexts.data() + text.start, text.size);
    }
    return original;
  }

private:
  // A line's own text where one near the cursor lists the instruction, else
  // the text decoded into FDecodedTexts.
  struct Text {
    const char* line = nullptr;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };

  // A line near the cursor whose bytes, met before, stand here: it lists them
  // without decoding them again.
  bool TakeKnownBytes(std::size_t lookAhead) {
    for (std::size_t line = FCursor; line < lookAhead; ++line) {
      const std::string_view code = CodeAt(line);
      if (code.size() > kLongestListedCode) {
        continue;
      }
      const std::span<const std::uint8_t> seen = FSeen.Find(code);
      if (!seen.empty() && seen.size() <= FBytes.size() - FOffset &&
          std::equal(seen.begin(), seen.end(), FBytes.begin() + FOffset)) {
        FInstructions.push_back({static_cast<std::uint32_t>(FOffset), 0});
        Take(line, seen.size());
        FOffset += seen.size();
        return true;
      }
    }
    return false;
  }

  // The next instruction as Capstone lists it, into FInsn.
  bool DecodeNext() {
    if (!FDecoder.Decode(FBytes.subspan(FOffset), FAddress + FOffset, FInsn)) {
      return false;
    }
    OriginalInstruction instruction;
    instruction.offset = static_cast<std::uint32_t>(FOffset);
    instruction.size = static_cast<std::uint8_t>(FInsn.size);
    instruction.relativeBranch = IsRelativeBranch(FInsn, instruction.target);
    FInstructions.push_back(instruction);
    FOffset += FInsn.size;
    return true;
  }

  // A line near the cursor that lists the instruction just decoded; its bytes
  // are remembered for the next line with its text.
  bool TakeListingLine(std::size_t lookAhead) {
    const OriginalInstruction& instruction = FInstructions.back();
    for (std::size_t line = FCursor; line < lookAhead; ++line) {
      const std::string_view code = CodeAt(line);
      if (IsListingLine(code, FInsn.mnemonic, FInsn.op_str)) {
        // A byte that is no instruction lists as data only where nothing
        // decodes: elsewhere the same byte starts an instruction.
        if (!IsBranchInstruction(FInsn) && !code.starts_with(".byte")) {
          FSeen.Keep(code, FBytes.subspan(instruction.offset, instruction.size));
        }
        Take(line, FInsn.size);
        return true;
      }
    }
    return false;
  }

  // No line near the cursor lists the instruction: its text is written out
  // for the match.
  void KeepDecodedText() {
    const auto start = static_cast<std::uint32_t>(FDecodedTexts.size());
    AppendListingLine(FDecodedTexts, FInsn.mnemonic, FInsn.op_str);
    FDecodedTexts.resize(start + CodeOf(std::string_view(FDecodedTexts).substr(start)).size());
    FTexts.push_back({nullptr, start, static_cast<std::uint32_t>(FDecodedTexts.size() - start)});
  }

  // Line `line` lists the last instruction, of `size` bytes: the cursor goes
  // past it.
  void Take(std::size_t line, std::size_t size) {
    // The instruction is already in the list: in step, it is the one after
    // the equal lines.
    const bool inStep = FSame + 1 == FInstructions.size();
    FInstructions.back().size = static_cast<std::uint8_t>(size);
    const std::string_view code = CodeAt(line);
    if (inStep) {
      ++FSame;
    } else {
      FTexts.push_back({code.data(), 0, static_cast<std::uint32_t>(code.size())});
    }
    FCursor = line + 1;
  }

  // A line's code, cut once: the cursor may stay at a line (a long one too)
  // for many instructions.
  std::string_view CodeAt(std::size_t line) {
    while (FCodes.size() <= line) {
      FCodes.push_back(CodeOf(FLines[FCodes.size()]));
    }
    return FCodes[line];
  }

  std::span<const std::uint8_t> FBytes;
  std::uint64_t FAddress;
  std::span<const std::string_view> FLines;
  std::vector<std::string_view> FCodes; // of the lines up to the furthest looked at
  std::vector<OriginalInstruction>& FInstructions;
  ListingDecoder FDecoder;
  TCsInsn FInsn;
  LineBytesCache FSeen; // line code -> the bytes it listed
  std::size_t FOffset = 0;
  std::size_t FSame = 0;   // lines equal from the start
  std::size_t FCursor = 0; // the text line the next instruction is looked for at
  std::vector<Text> FTexts;
  std::string FDecodedTexts;
};

} // namespace bytesetasm::assembler
