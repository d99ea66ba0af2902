#include "asm/verifier.h"

#include "asm/equivalence.h"
#include "asm/parser.h"
#include "asm/tokenizer.h"

namespace bytesetasm::assembler {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string_view Verifier::CodeOf(std::string_view line) {
  const std::size_t comment = line.find(';');
  if (comment != std::string_view::npos) {
    line = line.substr(0, comment);
  }
  while (!line.empty() && IsBlank(line.front())) {
    line.remove_prefix(1);
  }
  while (!line.empty() && IsBlank(line.back())) {
    line.remove_suffix(1);
  }
  return line;
}

void Verifier::Begin(std::string_view line, const Instruction& written) {
  FCode = CodeOf(line);
  FWritten = &written;
  const std::size_t mnemonicEnd =
      static_cast<std::size_t>(written.mnemonic.data() - FCode.data()) + written.mnemonic.size();
  const std::string_view rest = FCode.substr(mnemonicEnd);
  FListingForm = rest.empty() || (rest.size() > 2 && rest.substr(0, 2) == "  " && rest[2] != ' ');
}

Match Verifier::Check(std::span<const std::uint8_t> bytes, std::uint64_t address) {
  if (!FDecoder.Decode(bytes, address) || FDecoder.Size() != bytes.size()) {
    return Match::None;
  }
  const std::string_view mnemonic = FDecoder.Mnemonic();
  const std::string_view operands = FDecoder.Operands();
  if (operands.empty()
          ? FCode == mnemonic
          : FCode.size() == mnemonic.size() + 2 + operands.size() && FCode.starts_with(mnemonic) &&
                FCode.substr(mnemonic.size(), 2) == "  " && FCode.ends_with(operands)) {
    return Match::SameText;
  }
  FText.assign(mnemonic);
  FText += "  ";
  FText += operands;
  LineFailure failure;
  if (!ParseStatement(FText, FDecoded, failure) || FDecoded.kind != StatementKind::Instruction ||
      !SameInstruction(*FWritten, FDecoded.instruction)) {
    return Match::None;
  }
  if (FListingForm && SameTokens(FCode, FText)) {
    return Match::None;
  }
  return Match::SameInstruction;
}

bool Verifier::SameTokens(std::string_view a, std::string_view b) const {
  TokenLine left;
  TokenLine right;
  TokenizeFailure failure;
  if (!Tokenize(a, left, failure) || !Tokenize(b, right, failure) || left.count != right.count) {
    return false;
  }
  for (std::size_t i = 0; i < left.count; ++i) {
    if (left.tokens[i].kind != right.tokens[i].kind ||
        left.tokens[i].text != right.tokens[i].text) {
      return false;
    }
  }
  return true;
}

} // namespace bytesetasm::assembler
