// Checks an encoding by decoding it again with Capstone at its address.
//
// The same text: the decoded line (mnemonic, two blanks, operands) equals the
// line's code exactly, with the comment and the blanks around it dropped.
// This is what every line of a listing must give back.
//
// The same instruction: otherwise, the decoded text read back by the parser
// says what the line says (SameInstruction). This lets hand-written forms
// through. A line written as Capstone writes (two blanks after the mnemonic
// and operands after them, a blank after every comma, no capitals, labels,
// objdump symbols, waiting x87 names or instructions Capstone prints as
// another) is held to more: its words and punctuation must be the decoded
// ones, the blanks between them and the words a row of verifier_quirks.h
// lets it leave out aside, and a number may differ only where the line
// spells it in a way Capstone never does (decimal 10 and above, 1Fh,
// capitals, leading zeros). Otherwise the
// line is text that Capstone prints for other bytes (some AVX-512 forms, x87
// forms with st(0) twice), and bytes that list differently must not stand in
// for it.
//
// A relative branch is decoded once more after the layout (ReadsTarget): it
// must reach the target the layout chose. Every check of bytes against
// Capstone is here, over one decoder.
#pragma once

#include "asm/internal/check_against.h"
#include "asm/internal/instruction.h"
#include "asm/internal/listing_decoder.h"
#include "asm/internal/statements.h"
#include "asm/internal/tokenizer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm::assembler {

enum class Match { None, SameInstruction, SameText };

class Verifier {
public:
  // Raises Exception when the listing's decoder cannot be opened (a broken
  // installation, not a user error).
  Verifier() = default;

  // The line the next checks are against and its instruction (label
  // references resolved, or the branch target laid out); both must outlive
  // the checks.
  void Begin(const ParsedLine& line, const Instruction& written, CheckAgainst against);

  Match Check(std::span<const std::uint8_t> bytes, std::uint64_t address);

  // The target Capstone lists for the relative branch that `bytes` are, all
  // of them, at `address`; false when they are no such branch.
  bool ReadsTarget(std::span<const std::uint8_t> bytes, std::uint64_t address,
                   std::uint64_t& target);

private:
  bool MayDiffer() const;

  ListingDecoder FDecoder;
  TCsInsn FDecodedInsn;
  std::string_view FCode;
  const Instruction* FWritten = nullptr;
  bool FTextAsWritten = true; // the line's text can come back (CheckAgainst::Text, no label)
  std::span<const Token> FWrittenTokens; // from the instruction on, closed by End
  bool FCapstoneForm = false;
  std::string FText;
  TokenLine FDecodedTokens;
  Statement FDecoded;
};

} // namespace bytesetasm::assembler
