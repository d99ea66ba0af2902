#include "asm/layout.h"

#include "asm/parser.h"

#include <optional>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

// Enough for any real program: each pass can only move addresses where a
// branch changed its size.
constexpr int kMaxPasses = 64;

using LabelMap = std::unordered_map<std::string_view, std::size_t>; // name -> line index

// Reads every line once for its labels, also past a line that does not parse
// or defines a label again; the first such line is returned (the size of
// `lines` when there is none), and only the lines before it are laid out.
std::size_t CollectLabels(std::span<const std::string_view> lines, LabelMap& labels,
                          std::optional<LayoutFailure>& failure) {
  Statement statement;
  LineFailure lineFailure;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // When a line does not parse, the labels in front of the fault still are
    // in `statement`.
    const bool parsed = ParseStatement(lines[i], statement, lineFailure);
    for (std::size_t k = 0; k < statement.labelCount; ++k) {
      const LabelRef& label = statement.labels[k];
      if (!labels.emplace(label.name, i).second && !failure) {
        failure = LayoutFailure{i, {label.offset, AssemblyErrorReason::DuplicateLabel, label.name}};
      }
    }
    if (!parsed && !failure) {
      failure = LayoutFailure{i, lineFailure};
    }
  }
  return failure ? failure->lineIndex : lines.size();
}

} // namespace

bool LayOut(std::span<const std::string_view> lines, std::uint64_t address, LineEncoder& encoder,
            std::vector<std::uint8_t>& out, LayoutFailure& failure) {
  LabelMap labels;
  std::optional<LayoutFailure> readFailure;
  const std::size_t count = CollectLabels(lines, labels, readFailure);
  // Addresses of the previous pass; none yet counts as the referring line's
  // own address, so that the first pass starts from the shortest branches.
  std::vector<std::uint64_t> previous;
  // One more than the lines laid out: a label on the line that stopped the
  // reading stands for the address after them.
  std::vector<std::uint64_t> current(count + 1);
  std::vector<std::uint8_t> bytes;
  Statement statement;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bytes.clear();
    std::uint64_t at = address;
    for (std::size_t i = 0; i < count; ++i) {
      current[i] = at;
      ParseStatement(lines[i], statement, failure.failure); // parsed once already
      if (statement.kind == StatementKind::Data) {
        bytes.insert(bytes.end(), statement.data.begin(), statement.data.end());
        at += statement.data.size();
        continue;
      }
      if (statement.kind != StatementKind::Instruction) {
        continue;
      }
      Instruction& in = statement.instruction;
      for (std::size_t k = 0; k < in.operandCount; ++k) {
        Operand& op = in.operands[k];
        if (op.label.name.empty()) {
          continue;
        }
        const auto found = labels.find(op.label.name);
        if (found == labels.end()) {
          failure = {i, {op.label.offset, AssemblyErrorReason::UndefinedLabel, op.label.name}};
          return false;
        }
        const std::size_t target = found->second;
        if (target > count) {
          // Its address depends on the line that failed: that is the error.
          failure = *readFailure;
          return false;
        }
        const std::uint64_t labelAddress = target <= i        ? current[target]
                                           : previous.empty() ? at
                                                              : previous[target];
        op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) + labelAddress);
      }
      ByteString encoded;
      if (!encoder.Encode(in, lines[i], at, encoded, failure.failure)) {
        failure.lineIndex = i;
        return false;
      }
      bytes.insert(bytes.end(), encoded.bytes.begin(),
                   encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size));
      at += encoded.size;
    }
    current[count] = at;
    if (current == previous) {
      if (readFailure) {
        failure = *readFailure;
        return false;
      }
      out.insert(out.end(), bytes.begin(), bytes.end());
      return true;
    }
    previous = current;
  }
  failure = {0, {0, AssemblyErrorReason::LayoutUnstable, {}}};
  return false;
}

} // namespace bytesetasm::assembler
