#include "asm/layout.h"

#include <string>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

// Enough for any real program: each pass can only move addresses where a
// branch changed its size.
constexpr int kMaxPasses = 64;

using LabelMap = std::unordered_map<std::string_view, std::size_t>; // name -> line index

bool CollectLabels(std::span<const ParsedLine> lines, LabelMap& labels, LayoutFailure& failure) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Statement& statement = lines[i].statement;
    for (std::size_t k = 0; k < statement.labelCount; ++k) {
      const LabelRef& label = statement.labels[k];
      if (!labels.emplace(label.name, i).second) {
        failure = {i, {label.offset, AssemblyErrorReason::DuplicateLabel, label.name}};
        return false;
      }
    }
  }
  return true;
}

} // namespace

bool LayOut(std::span<const ParsedLine> lines, std::uint64_t address, LineEncoder& encoder,
            std::vector<std::uint8_t>& out, LayoutFailure& failure) {
  LabelMap labels;
  if (!CollectLabels(lines, labels, failure)) {
    return false;
  }
  // Addresses of the previous pass; none yet counts as the referring line's
  // own address, so that the first pass starts from the shortest branches.
  std::vector<std::uint64_t> previous;
  std::vector<std::uint64_t> current(lines.size());
  std::vector<std::uint8_t> bytes;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bytes.clear();
    std::uint64_t at = address;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      current[i] = at;
      const Statement& statement = lines[i].statement;
      if (statement.kind == StatementKind::Data) {
        bytes.insert(bytes.end(), statement.data.begin(), statement.data.end());
        at += statement.data.size();
        continue;
      }
      if (statement.kind != StatementKind::Instruction) {
        continue;
      }
      Instruction resolved = statement.instruction;
      for (std::size_t k = 0; k < resolved.operandCount; ++k) {
        Operand& op = resolved.operands[k];
        if (op.label.name.empty()) {
          continue;
        }
        const auto found = labels.find(op.label.name);
        if (found == labels.end()) {
          failure = {i, {op.label.offset, AssemblyErrorReason::UndefinedLabel, op.label.name}};
          return false;
        }
        const std::size_t target = found->second;
        const std::uint64_t labelAddress = target <= i        ? current[target]
                                           : previous.empty() ? at
                                                              : previous[target];
        op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) + labelAddress);
      }
      ByteString encoded;
      if (!encoder.Encode(resolved, lines[i].text, at, encoded, failure.failure)) {
        failure.lineIndex = i;
        return false;
      }
      bytes.insert(bytes.end(), encoded.bytes.begin(),
                   encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size));
      at += encoded.size;
    }
    if (current == previous) {
      out.insert(out.end(), bytes.begin(), bytes.end());
      return true;
    }
    previous = current;
  }
  failure = {0, {0, AssemblyErrorReason::LayoutUnstable, {}}};
  return false;
}

} // namespace bytesetasm::assembler
