// The quirks of Capstone 4's text that the assembler answers, one row each
// with both halves: how the encoder gets bytes that Capstone prints as the
// line (a strategy of the search or a fix of each candidate, encoder.h), and
// how Capstone's text of them is accepted when it is not the line's: the
// names Capstone prints (mnemonics.h), what the parser makes of words
// Capstone adds (parser.h), the comparison (equivalence.h) and the
// verifier's comparison of tokens (verifier.h). A half that is not needed is
// empty: Capstone's text of the fixed bytes is the line, or the library's
// encoding already prints so.
#pragma once

#include "asm/internal/encoding_search.h"
#include "asm/internal/instruction.h"
#include "asm/internal/mnemonics.h"
#include "asm/internal/tokenizer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bytesetasm::assembler {

// A written instruction and Capstone's text of an encoding, parsed, as the
// check compares them; quirks may change the operand lists compared and, at
// most once, the decoded instruction itself.
struct Comparison {
  Comparison(const Instruction& w, const Instruction& d, std::uint16_t size,
             std::span<const std::uint8_t> encoding)
      : written(w), decoded(&d), realSize(size), bytes(encoding),
        writtenOperands(w.operands.data(), w.operandCount),
        decodedOperands(d.operands.data(), d.operandCount) {}
  // The lists may point into the comparison's own room.
  Comparison(const Comparison&) = delete;
  Comparison& operator=(const Comparison&) = delete;

  // The list with `value` as an immediate after its last operand.
  void AddImmediate(std::span<const Operand>& list, std::int64_t value);
  // The two decoded operands the other way round.
  void SwapDecodedPair();
  // `meant`, the instruction Capstone's text stands for, compared in place
  // of the decoded one from here on; at most once (AcceptStage::Meaning).
  void Mean(const Instruction& meant);
  bool Meant() const { return decoded == &FMeant; }

  const Instruction& written;
  const Instruction* decoded; // Capstone's text, or what it stands for
  // The bytes the encoding's memory operand really reads; 0 when unknown.
  std::uint16_t realSize;
  // The encoding Capstone printed; empty when the caller does not give it.
  std::span<const std::uint8_t> bytes;
  std::span<const Operand> writtenOperands;
  std::span<const Operand> decodedOperands;
  // The operands of one pair compared (the stages for one operand).
  const Operand* writtenOperand = nullptr;
  const Operand* decodedOperand = nullptr;

private:
  std::array<Operand, Instruction::kMaxOperands + 1> FWrittenRoom{};
  std::array<Operand, Instruction::kMaxOperands + 1> FDecodedRoom{};
  Instruction FMeant;
};

// Where in the comparison a quirk's accepting half is asked, in this order.
enum class AcceptStage : std::uint8_t {
  None,       // Capstone prints the line's text: nothing to accept
  Meaning,    // first, Capstone prints another instruction: a verdict, or
              // what its text stands for put in place of it (Comparison::Mean;
              // the first row that does so ends the stage)
  Whole,      // a verdict on the pair
  Prefixes,   // the prefixes differ: whether they say the same
  Names,      // the mnemonics' entries differ: whether they name the same
  Operands,   // the operand lists, before they compare one by one
  MemorySize, // two memory operands' size words differ
  Segment,    // two memory operands' segments differ
  Index,      // two memory operands' index registers differ
  Swapped,    // the operands did not compare in order
};

// A verdict, or nothing to go on comparing (with the operand lists as the
// rule left them).
using AcceptRule = std::optional<bool> (*)(Comparison& c);

// Capstone's tokens from `printed[d]` on that the line's, from `written[w]`
// on, may leave out, as the verifier compares a line written as Capstone
// writes: how many (0 for none). Both lists are closed by an End token.
using TokenRule = std::size_t (*)(std::span<const Token> written, std::size_t w,
                                  std::span<const Token> printed, std::size_t d);

// The parsed instruction of a text (Capstone's or a line copied from it)
// made what Capstone's words mean.
using ReadRule = void (*)(Instruction& parsed);

struct CapstoneQuirk {
  std::string_view name;
  EncodeStrategy encode; // a row of the encoder's search, or nullptr
  CandidateFix fix;      // a fix of each candidate, or nullptr
  AcceptStage stage;
  AcceptRule accept; // asked at `stage`; nullptr with AcceptStage::None
  // Adds the names Capstone prints for the quirk's instructions; or nullptr.
  void (*names)(MnemonicNames& table) = nullptr;
  ReadRule read = nullptr;     // asked by the parser after the operands
  TokenRule printed = nullptr; // asked by the verifier's token comparison
};

std::span<const CapstoneQuirk> CapstoneQuirks();

// The quirks' answer at `stage`: the first verdict of its rows, in table
// order, or nothing when none gives one.
std::optional<bool> AcceptedAt(AcceptStage stage, Comparison& c);

// The parsed instruction through every row's ReadRule, in table order.
void ReadAsCapstoneMeans(Instruction& parsed);

// The tokens Capstone printed from `printed[d]` on that a row lets the line
// leave out (TokenRule); 0 for none.
std::size_t UnwrittenPrintedTokens(std::span<const Token> written, std::size_t w,
                                   std::span<const Token> printed, std::size_t d);

// Capstone 4 does not know the instruction and prints another for it
// (bndmk bnd1, [ebp] as nop dword ptr [ebp]): a line of it is never
// Capstone's text (the row of instructions printed as another).
bool PrintedAsAnother(ZydisMnemonic mnemonic);

// The bytes of the instruction Capstone lists as the written one, and its
// address: a waiting x87 form (finit) is listed as wait and the no-wait form
// (fninit), which is what the line says (the row of the waiting forms).
// False when the bytes do not start with that wait.
bool ListedInstruction(const Instruction& written, std::span<const std::uint8_t>& bytes,
                       std::uint64_t& address);

// The halves the encoder's tables take in their own order (encoder.cpp).
std::optional<EncodeResult> AccumulatorExchange(EncodingSearch& s);
std::optional<EncodeResult> AadAamWithoutBase(EncodingSearch& s);
std::optional<EncodeResult> ReservedNops(EncodingSearch& s);
std::optional<EncodeResult> RegisterExchange(EncodingSearch& s);
std::optional<EncodeResult> StackAliases(EncodingSearch& s);
std::optional<EncodeResult> SwappedOperands(EncodingSearch& s);
std::optional<EncodeResult> StackForms(EncodingSearch& s);
std::optional<EncodeResult> EvexForm(EncodingSearch& s);
std::optional<EncodeResult> VectorIndex(EncodingSearch& s);
std::optional<EncodeResult> RegisterNumbersSwapped(EncodingSearch& s);
FixOutcome HintNopByNumber(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome PrefixOrders(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome RepeatAfterOperandSize(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome ModRmFormOfDirectMove(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome FullEvexDisplacement(EncodingSearch& s, const ByteString& candidate, std::size_t next);

} // namespace bytesetasm::assembler
