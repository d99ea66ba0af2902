#include "asm/internal/reading_warnings.h"

#include <string>

namespace bytesetasm::assembler {

std::optional<AssemblyWarning> OperandSizeWarning(std::size_t line, const Instruction& in) {
  char lower[8];
  // Exactly eight characters still fit, as no terminator is stored; a longer mnemonic gets no
  // warning.
  if (in.mnemonic.size() > sizeof lower) {
    return std::nullopt;
  }
  for (std::size_t k = 0; k < in.mnemonic.size(); ++k) {
    const char c = in.mnemonic[k];
    lower[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view name(lower, in.mnemonic.size());
  if (ThirtyTwoBitSpelling(name).empty()) {
    return std::nullopt;
  }
  AssemblyWarning warning;
  warning.line = static_cast<int>(line) + 1;
  warning.kind = AssemblyWarningKind::OperandSizeMnemonic;
  // A copy, because `name` points into the local buffer.
  warning.text = std::string(name);
  return warning;
}

void AddReadingWarnings(std::size_t line, const Statement& statement,
                        std::vector<AssemblyWarning>& warnings) {
  for (const Reading& reading : statement.readings) {
    AssemblyWarning warning;
    warning.line = static_cast<int>(line) + 1;
    // There is no default: a new ReadingKind without a case would still be pushed, with its kind
    // unset here.
    switch (reading.kind) {
    case ReadingKind::BareLabel:
      warning.kind = AssemblyWarningKind::BareLabelAddress;
      break;
    case ReadingKind::LeadingZero:
      warning.kind = AssemblyWarningKind::LeadingZeroDecimal;
      break;
    case ReadingKind::ObjdumpHex:
      warning.kind = AssemblyWarningKind::ObjdumpHexAddress;
      break;
    case ReadingKind::FullWidth:
      warning.kind = AssemblyWarningKind::FullWidthPunctuation;
      break;
    case ReadingKind::IntThree:
      warning.kind = AssemblyWarningKind::IntThree;
      break;
    }
    warning.text = std::string(reading.text);
    warnings.push_back(std::move(warning));
  }
}

} // namespace bytesetasm::assembler
