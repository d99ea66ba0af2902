#include "asm/internal/verifier.h"

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/equivalence.h"
#include "asm/internal/listed_number.h"
#include "asm/internal/memory_size.h"
#include "asm/internal/parser.h"
#include "asm/internal/source_lines.h"
#include "asm/internal/verifier_quirks.h"
#include "core/listing.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

// A number with its minus sign, if any, starting at token `i` of tokens
// closed by an End token; empty if none.
std::string_view NumberAt(std::span<const Token> tokens, std::size_t i) {
  const Token& token = tokens[i];
  if (token.kind == TokenKind::Number) {
    return token.text;
  }
  const Token& next = tokens[i + 1];
  if (token.kind == TokenKind::Minus && next.kind == TokenKind::Number &&
      next.text.data() == token.text.data() + 1) {
    return {token.text.data(), next.text.size() + 1};
  }
  return {};
}

} // namespace

void Verifier::Begin(const ParsedLine& line, const Instruction& written, CheckAgainst against) {
  FCode = CodeOf(line.text.substr(written.offset));
  FWritten = &written;
  FTextAsWritten = against == CheckAgainst::Text && !written.HasLabel();
  std::size_t first = 0;
  while (line.tokens[first].kind != TokenKind::End && line.tokens[first].offset < written.offset) {
    ++first;
  }
  FWrittenTokens = std::span(line.tokens).subspan(first);
  const std::size_t mnemonicEnd =
      static_cast<std::size_t>(written.mnemonic.data() - FCode.data()) + written.mnemonic.size();
  const std::string_view rest = FCode.substr(mnemonicEnd);
  // Without operands a line can only be short of the operands Capstone adds
  // (stosd), which says the same.
  // Capstone writes a blank after every comma; objdump, which also pads
  // mnemonics with blanks, writes none, and <symbols> after addresses.
  bool commasAsCapstone = true;
  for (std::size_t i = rest.find(','); i != std::string_view::npos; i = rest.find(',', i + 1)) {
    commasAsCapstone = commasAsCapstone && i + 1 < rest.size() && rest[i + 1] == ' ';
  }
  FCapstoneForm =
      rest.size() > 2 && rest.substr(0, 2) == "  " && rest[2] != ' ' && commasAsCapstone &&
      rest.find('<') == std::string_view::npos && !written.info->wait && written.operandBits == 0 &&
      FTextAsWritten && !PrintedAsAnother(written.info->zydis) &&
      std::none_of(FCode.begin(), FCode.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

Match Verifier::Check(std::span<const std::uint8_t> bytes, std::uint64_t address) {
  if (!ListedInstruction(*FWritten, bytes, address)) {
    return Match::None;
  }
  if (!FDecoder.Decode(bytes, address, FDecodedInsn) || FDecodedInsn.size != bytes.size()) {
    return Match::None;
  }
  const std::string_view mnemonic = FDecodedInsn.mnemonic;
  const std::string_view operands = FDecodedInsn.op_str;
  // A line with a label, or a branch whose number the layout moved, says the
  // value its label stands for, not the text written: only the instruction
  // read back can tell that the bytes hold it.
  if (FTextAsWritten && IsListingLine(FCode, mnemonic, operands)) {
    return Match::SameText;
  }
  FText.clear();
  AppendListingLine(FText, mnemonic, operands);
  LineFailure failure;
  if (!ParseStatement(FText, FDecodedTokens, FDecoded, failure) ||
      FDecoded.kind != StatementKind::Instruction ||
      (!SameInstruction(*FWritten, FDecoded.instruction, 0, bytes) &&
       !SameInstruction(*FWritten, FDecoded.instruction, MemoryOperandSize(bytes), bytes))) {
    return Match::None;
  }
  if (FCapstoneForm && !MayDiffer()) {
    return Match::None;
  }
  return Match::SameInstruction;
}

bool Verifier::MayDiffer() const {
  const std::span<const Token> written = FWrittenTokens;
  const std::span<const Token> decoded(FDecodedTokens.tokens.data(), FDecodedTokens.count + 1);
  std::size_t w = 0;
  std::size_t d = 0;
  while (w + 1 < written.size() && d + 1 < decoded.size()) {
    const std::string_view writtenNumber = NumberAt(written, w);
    const std::string_view decodedNumber = NumberAt(decoded, d);
    if (!writtenNumber.empty() && !decodedNumber.empty()) {
      if (writtenNumber != decodedNumber) {
        if (IsListedSpelling(writtenNumber)) {
          return false;
        }
      }
      w += writtenNumber.front() == '-' ? 2 : 1;
      d += decodedNumber.front() == '-' ? 2 : 1;
      continue;
    }
    if (const std::size_t unwritten = UnwrittenPrintedTokens(written, w, decoded, d)) {
      d += unwritten;
      continue;
    }
    const Token& a = written[w++];
    const Token& b = decoded[d++];
    if (a.kind != b.kind || a.text != b.text) {
      return false;
    }
  }
  // Numbers spelled otherwise, or only the blanks between the tokens
  // (objdump's "subss  xmm6,xmm7").
  return w + 1 == written.size() && d + 1 == decoded.size();
}

bool Verifier::ReadsTarget(std::span<const std::uint8_t> bytes, std::uint64_t address,
                           std::uint64_t& target) {
  return FDecoder.Decode(bytes, address, FDecodedInsn) && FDecodedInsn.size == bytes.size() &&
         ReadListedNumber(FDecodedInsn.op_str, target);
}

} // namespace bytesetasm::assembler
