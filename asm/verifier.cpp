#include "asm/verifier.h"

#include "asm/capstone_quirks.h"
#include "asm/equivalence.h"
#include "asm/listed_number.h"
#include "asm/memory_size.h"
#include "asm/names.h"
#include "asm/parser.h"
#include "asm/tokenizer.h"
#include "core/listing.h"
#include "rtl/exception.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

// A number with its minus sign, if any, starting at token `i`; empty if none.
std::string_view NumberAt(const TokenLine& line, std::size_t i) {
  const Token& token = line.tokens[i];
  if (token.kind == TokenKind::Number) {
    return token.text;
  }
  const Token& next = line.tokens[i + 1];
  if (token.kind == TokenKind::Minus && next.kind == TokenKind::Number &&
      next.text.data() == token.text.data() + 1) {
    return {token.text.data(), next.text.size() + 1};
  }
  return {};
}

// The bytes are one instruction that Zydis decodes as `mnemonic`.
bool DecodesAs(std::span<const std::uint8_t> bytes, ZydisMnemonic mnemonic) {
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  ZydisDecodedInstruction insn;
  return ZYAN_SUCCESS(
             ZydisDecoderDecodeInstruction(&decoder, nullptr, bytes.data(), bytes.size(), &insn)) &&
         insn.length == bytes.size() && insn.mnemonic == mnemonic;
}

// Token `i` is a ptr with no size word in front.
bool IsBarePtr(const TokenLine& line, std::size_t i) {
  const Token& token = line.tokens[i];
  return token.kind == TokenKind::Word && token.text == "ptr" &&
         (i == 0 || line.tokens[i - 1].kind != TokenKind::Word ||
          !SizeWordBytes(line.tokens[i - 1].text));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The line's code: without comment and surrounding blanks.
std::string_view CodeOf(std::string_view line) {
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

} // namespace

Verifier::Verifier() {
  if (OpenListingDecoder(FDecoder, {}, ListingOptions{}) != CS_ERR_OK) {
    throw Exception("Capstone cannot decode 32-bit x86");
  }
}

void Verifier::Begin(std::string_view line, const Instruction& written) {
  FCode = CodeOf(line.substr(written.offset));
  FWritten = &written;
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
      !written.HasLabel() && !PrintedAsAnother(written.info->zydis) &&
      std::none_of(FCode.begin(), FCode.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

Match Verifier::Check(std::span<const std::uint8_t> bytes, std::uint64_t address) {
  if (!ListedInstruction(*FWritten, bytes, address)) {
    return Match::None;
  }
  FDecoder.SetCode(bytes.data(), bytes.size());
  if (!FDecoder.GetNext(address, FDecodedInsn) || FDecodedInsn.size != bytes.size()) {
    return Match::None;
  }
  const std::string_view mnemonic = FDecodedInsn.mnemonic;
  const std::string_view operands = FDecodedInsn.op_str;
  // A line with a label, or a branch whose number the layout moved, says the
  // value its label stands for, not the text written: only the instruction
  // read back can tell that the bytes hold it.
  if (!FWritten->HasLabel() && IsListingLine(FCode, mnemonic, operands)) {
    return Match::SameText;
  }
  FText.clear();
  AppendListingLine(FText, mnemonic, operands);
  LineFailure failure;
  if (!ParseStatement(FText, FDecoded, failure) || FDecoded.kind != StatementKind::Instruction ||
      (!SameInstruction(*FWritten, FDecoded.instruction) &&
       !SameInstruction(*FWritten, FDecoded.instruction, MemoryOperandSize(bytes)))) {
    return Match::None;
  }
  if (FCapstoneForm && !MayDiffer(FText)) {
    return Match::None;
  }
  if (PrintedAsAnother(FWritten->info->zydis) && !DecodesAs(bytes, FWritten->info->zydis)) {
    return Match::None; // Capstone's text cannot tell these bytes from others
  }
  return Match::SameInstruction;
}

bool Verifier::MayDiffer(std::string_view decodedText) const {
  TokenLine written;
  TokenLine decoded;
  TokenizeFailure failure;
  if (!Tokenize(FCode, written, failure) || !Tokenize(decodedText, decoded, failure)) {
    return false;
  }
  std::size_t w = 0;
  std::size_t d = 0;
  while (w < written.count && d < decoded.count) {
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
    if (IsBarePtr(decoded, d) && !IsBarePtr(written, w)) {
      ++d; // Capstone 4 quirk: xsave  ptr [ebx], a ptr without a size word
      continue;
    }
    const Token& a = written.tokens[w++];
    const Token& b = decoded.tokens[d++];
    if (a.kind != b.kind || a.text != b.text) {
      return false;
    }
  }
  // Numbers spelled otherwise, or only the blanks between the tokens
  // (objdump's "subss  xmm6,xmm7").
  return w == written.count && d == decoded.count;
}

} // namespace bytesetasm::assembler
