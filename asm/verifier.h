// Checks an encoding by decoding it again with Capstone at its address.
//
// The same text: the decoded line (mnemonic, two blanks, operands) equals the
// line's code exactly, with the comment and the blanks around it dropped.
// This is what every line of a listing must give back.
//
// The same instruction: otherwise, the decoded text read back by the parser
// says what the line says (SameInstruction). This lets hand-written forms
// through, but not a line in the listing's own form (two blanks after the
// mnemonic) whose words and numbers are the decoded ones, only spaced
// differently: such a text is one Capstone prints for other bytes, and
// bytes that list differently must not stand in for it.
#pragma once

#include "asm/capstone_decoder.h"
#include "asm/instruction.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm::assembler {

enum class Match { None, SameInstruction, SameText };

class Verifier {
public:
  // The line the next checks are against and its parse (label references
  // resolved); both must outlive the checks.
  void Begin(std::string_view line, const Instruction& written);

  Match Check(std::span<const std::uint8_t> bytes, std::uint64_t address);

  // The line's code: without comment and surrounding blanks.
  static std::string_view CodeOf(std::string_view line);

private:
  bool SameTokens(std::string_view a, std::string_view b) const;

  CapstoneDecoder FDecoder;
  std::string_view FCode;
  const Instruction* FWritten = nullptr;
  bool FListingForm = false;
  std::string FText;
  Statement FDecoded;
};

} // namespace bytesetasm::assembler
