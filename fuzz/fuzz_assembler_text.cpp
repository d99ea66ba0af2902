// Random text through the assembler: it must either give bytes, or an error
// that points into the text (a line that exists, a column within it, the
// line's own text); it must never crash, leak or read out of bounds.
#include "asm/assembler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The 1-based line `number` of `text`, without its line end (CR, LF or
// CR LF).
bool FindLine(std::string_view text, int number, std::string_view& line) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      return false;
    }
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  line = text.substr(start, std::min(text.find_first_of("\r\n", start), text.size()) - start);
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bytesetasm::assembler::AssemblyResult result =
      bytesetasm::assembler::Assemble(text, 0x1000);
  if (!result.error) {
    return 0;
  }
  const bytesetasm::assembler::AssemblyError& error = *result.error;
  std::string_view line;
  if (!result.bytes.empty() || error.line < 1 || !FindLine(text, error.line, line) ||
      line != error.lineText || error.column < 1 ||
      static_cast<std::size_t>(error.column) > line.size() + 1) {
    std::abort();
  }
  if (bytesetasm::assembler::EnglishMessage(error).empty() ||
      bytesetasm::assembler::ChineseMessage(error).empty()) {
    std::abort();
  }
  return 0;
}
