#include "asm/internal/verifier_quirks.h"

#include "asm/internal/size_words.h"

namespace bytesetasm::assembler {

namespace {

// Token `i` is a ptr with no size word in front.
bool IsBarePtr(std::span<const Token> tokens, std::size_t i) {
  const Token& token = tokens[i];
  return token.kind == TokenKind::Word && token.text == "ptr" &&
         (i == 0 || tokens[i - 1].kind != TokenKind::Word || !SizeWordBytes(tokens[i - 1].text));
}

// xsave  ptr [ebx]: Capstone 4 prints a ptr without a size word, which a
// line need not write.
std::size_t BarePtr(std::span<const Token> written, std::size_t w, std::span<const Token> printed,
                    std::size_t d) {
  return IsBarePtr(printed, d) && !IsBarePtr(written, w) ? 1 : 0;
}

constexpr QuirkTokens kTokenRows[] = {
    {CapstoneQuirk::BarePtr, BarePtr},
};

} // namespace

std::span<const QuirkTokens> QuirkTokenRows() {
  return kTokenRows;
}

std::size_t UnwrittenPrintedTokens(std::span<const Token> written, std::size_t w,
                                   std::span<const Token> printed, std::size_t d) {
  for (const QuirkTokens& row : kTokenRows) {
    if (const std::size_t count = row.printed(written, w, printed, d)) {
      return count;
    }
  }
  return 0;
}

bool ListedInstruction(const Instruction& written, std::span<const std::uint8_t>& bytes,
                       std::uint64_t& address) {
  if (!written.info->wait) {
    return true;
  }
  if (bytes.size() < 2 || bytes[0] != 0x9B) {
    return false;
  }
  bytes = bytes.subspan(1);
  ++address;
  return true;
}

} // namespace bytesetasm::assembler
