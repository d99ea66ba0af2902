// The parser's state over one line's tokens and its steps, shared by the
// files that implement them: parser.cpp (statements), parser_instruction.cpp
// (an instruction's words and operand list), parser_normalise.cpp and
// parser_immediates.cpp (the dialects' forms made one), parser_operands.cpp
// (operands and decorations), parser_memory.cpp (memory operands) and
// parser_tokens.cpp (the tokens and numbers every step reads). Each step reads from the current
// token on and leaves the position after what it read; one that fails sets
// the line's failure and returns false.
#pragma once

#include "asm/internal/instruction.h"
#include "asm/internal/line_failure.h"
#include "asm/internal/tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

class Parser {
public:
  Parser(std::string_view line, const TokenLine& tokens, LineFailure& failure)
      : FLine(line), FTokens(tokens), FFailure(failure) {}

  // The labels in front ("name:"), any number.
  void Labels(assembler::Statement& out);
  bool Statement(assembler::Statement& out);

private:
  // Tokens and numbers (parser_tokens.cpp).
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t at = FPos + ahead;
    return FTokens.tokens[at < FTokens.count ? at : FTokens.count];
  }
  bool Fail(const Token& token, AssemblyErrorReason reason = AssemblyErrorReason::UnexpectedToken);
  bool FailWhole(const Token& open, const Token& close);
  bool Expect(TokenKind kind);
  bool Number(const Token& token, std::uint64_t& value);
  bool CharacterConstant(const Token& token, std::uint64_t& value);
  void NoteLeadingZero(const Token& token);
  bool AddNumbers(std::int64_t& value);
  bool SignedNumber(std::int64_t& value);
  bool Product(std::int64_t& value);
  bool Factor(std::int64_t& value);

  // Statements (parser.cpp).
  void NoteFullWidth();
  bool UsualLabelNames(const assembler::Statement& out);
  bool DataList(std::vector<std::uint8_t>& data);

  // Instructions, in the order Instruction runs them (parser_instruction.cpp).
  bool Instruction(assembler::Instruction& out);
  bool PrefixWord(assembler::Instruction& out);
  bool Mnemonic(assembler::Instruction& out);
  void LookUpMnemonic(std::string_view name, assembler::Instruction& out);
  void JoinHyphenatedMnemonic(assembler::Instruction& out);
  bool WaitingForm(assembler::Instruction& out);
  void SkipNameNote();
  bool OperandList(assembler::Instruction& out);
  bool SkipToWord();
  bool SaeAhead() const;
  bool InstructionRounding(assembler::Instruction& out);
  bool NextOperand(assembler::Instruction& out);

  // The dialects' forms made one (parser_normalise.cpp).
  bool Normalise(assembler::Instruction& out);
  bool FarOnlyOnBranches(const assembler::Instruction& out);
  bool SizedString(assembler::Instruction& out);
  bool MemoryWhereNeeded(const assembler::Instruction& out);
  void NoteBareLabels(const assembler::Instruction& out);

  // Immediates' size words and widths (parser_immediates.cpp).
  bool ImmediateSizeWords(assembler::Instruction& out);
  bool ImmediateSizeWord(assembler::Instruction& out, Operand& op);
  bool SizeWordFail(const Operand& op, AssemblyErrorReason reason);
  bool ImmediateFits(const assembler::Instruction& out);

  // Operands, in the order OperandAt tries them (parser_operands.cpp).
  bool OperandAt(Operand& op);
  std::string_view LeadingWord(char (&buffer)[32]) const;
  std::size_t FarPointerWords(std::string_view word) const;
  bool FarMemory(Operand& op, std::size_t words, bool wordFar);
  void BranchWidth(Operand& op, std::string_view word);
  bool StrictWord();
  bool SizeWords(Operand& op);
  void PtrOrBcst(Operand& op);
  bool MaskBeforeMemory(Operand& op);
  ZydisRegister RegisterAt(std::size_t& length);
  bool SegmentOverride(Operand& op, ZydisRegister segment);
  bool RegisterOperand(Operand& op, ZydisRegister reg, std::size_t length);
  bool SizedImmediate(Operand& op, bool strict);
  bool FarPointer(Operand& op);
  bool AddressOf(Operand& op);
  bool Immediate(Operand& op);

  // Memory operands (parser_memory.cpp).
  bool Memory(Operand& op);
  const Token* DisplacementSizeWord();
  bool DisplacementSize(Operand& op, const Token& word);
  bool SegmentInBrackets(Operand& op);
  bool MemoryTerm(Operand& op, bool negative);
  bool RegisterTerm(Operand& op, ZydisRegister reg, std::size_t length, bool negative);
  bool NumberTerm(Operand& op, bool negative);
  bool NoIndexTerm();
  bool BareDisplacement(Operand& op);
  bool AddRegister(Operand& op, ZydisRegister reg, std::optional<std::uint64_t> scale,
                   const Token& at);

  // AVX-512 decorations (parser_operands.cpp).
  bool Decorations(Operand& op);
  bool Decoration(Operand& op, bool alone);
  bool DecorationWord(char (&text)[32], std::string_view& word);

  std::string_view FLine;
  const TokenLine& FTokens;
  LineFailure& FFailure;
  std::size_t FPos = 0;
  bool FGenericString = false;               // the mnemonic is movs, lods, ... without a size
  bool FStrictImmediate = false;             // strict word or dword before an immediate
  std::vector<Reading>* FReadings = nullptr; // the statement's
  std::uint8_t FDisplacementChoice = 0;      // [byte eax+4], [dword eax+4]
};

} // namespace bytesetasm::assembler
