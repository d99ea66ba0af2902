#include "asm/assembler.h"

#include "asm/encoding_cache.h"
#include "asm/layout.h"
#include "asm/line_encoder.h"
#include "asm/parser.h"
#include "asm/tokenizer.h"

namespace bytesetasm::assembler {

namespace {

// Hands out the lines of a text one by one, without their CR LF or LF.
class LineReader {
public:
  explicit LineReader(std::string_view text) : FText(text) {}

  bool Next(std::string_view& line) {
    if (FPos > FText.size() || (FPos == FText.size() && FPos != 0 && FText.back() == '\n')) {
      return false;
    }
    const std::size_t end = std::min(FText.find('\n', FPos), FText.size());
    line = FText.substr(FPos, end - FPos);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    FPos = end + 1;
    ++FNumber;
    return true;
  }

  int Number() const { return FNumber; }

private:
  std::string_view FText;
  std::size_t FPos = 0;
  int FNumber = 0;
};

AssemblyResult Failed(int lineNumber, std::string_view line, const LineFailure& failure) {
  AssemblyResult result;
  result.error = AssemblyError{lineNumber, ColumnOf(line, failure.offset), std::string(line),
                               failure.reason, std::string(failure.detail)};
  return result;
}

bool UsesLabels(const Statement& statement) {
  return statement.labelCount != 0 ||
         (statement.kind == StatementKind::Instruction && statement.instruction.HasLabel());
}

// Labels make the layout depend on addresses further down: all lines are
// laid out together.
AssemblyResult AssembleWithLabels(std::string_view source, std::uint64_t address,
                                  LineEncoder& encoder) {
  std::vector<std::string_view> lines;
  LineReader reader(source);
  std::string_view line;
  while (reader.Next(line)) {
    lines.push_back(line);
  }
  AssemblyResult result;
  LayoutFailure failure;
  if (LayOut(lines, address, encoder, result.bytes, failure)) {
    return result;
  }
  const std::size_t index = failure.lineIndex;
  return Failed(static_cast<int>(index) + 1, lines.empty() ? std::string_view{} : lines[index],
                failure.failure);
}

} // namespace

AssemblyResult Assemble(std::string_view source, std::uint64_t start) {
  std::uint64_t address = start;
  LineEncoder encoder;
  AssemblyResult result;
  result.bytes.reserve(source.size() / 6);
  LineReader reader(source);
  std::string_view line;
  Statement statement;
  LineFailure failure;
  ByteString encoded;
  EncodingCache cache;
  while (reader.Next(line)) {
    if (const ByteString* known = cache.Find(line)) {
      result.bytes.insert(result.bytes.end(), known->bytes.begin(),
                          known->bytes.begin() + static_cast<std::ptrdiff_t>(known->size));
      address += known->size;
      continue;
    }
    if (!ParseStatement(line, statement, failure)) {
      return Failed(reader.Number(), line, failure);
    }
    if (UsesLabels(statement)) {
      return AssembleWithLabels(source, start, encoder); // from the first line again
    }
    if (statement.kind == StatementKind::Data) {
      result.bytes.insert(result.bytes.end(), statement.data.begin(), statement.data.end());
      address += statement.data.size();
    } else if (statement.kind == StatementKind::Instruction) {
      if (!encoder.Encode(statement.instruction, line, address, encoded, failure)) {
        return Failed(reader.Number(), line, failure);
      }
      result.bytes.insert(result.bytes.end(), encoded.bytes.begin(),
                          encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size));
      address += encoded.size;
      if ((statement.instruction.info->flags & kBranch) == 0) {
        cache.Keep(line, encoded);
      }
    }
  }
  return result;
}

} // namespace bytesetasm::assembler
