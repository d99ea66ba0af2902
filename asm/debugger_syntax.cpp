#include "asm/internal/debugger_syntax.h"

#include "rtl/hex_digit.h"
#include "rtl/lower_case.h"

#include <algorithm>
#include <array>

namespace bytesetasm::assembler {

namespace {

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '@' || c == '$' || c == '?' || c == '&' || c == '!';
}

bool IsHex(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

// The words that stand before the mnemonic.
bool IsPrefixWord(std::string_view lower) {
  static constexpr std::array<std::string_view, 9> kPrefixes = {
      "rep", "repe", "repz", "repne", "repnz", "lock", "xacquire", "xrelease", "bnd"};
  return std::find(kPrefixes.begin(), kPrefixes.end(), lower) != kPrefixes.end();
}

// Appends text, each character from `source`.
struct Writer {
  DebuggerText& out;
  void Put(std::string_view text, std::size_t source) {
    out.text += text;
    out.from.insert(out.from.end(), text.size(), source);
  }
  void Copy(std::string_view whole, std::size_t at, std::size_t length) {
    out.text += whole.substr(at, length);
    for (std::size_t k = 0; k < length; ++k) {
      out.from.push_back(at + k);
    }
  }
};

// Whether the memory operand whose '[' is at `open` has a segment of its own
// of `segment` ("ss" or "ds"): ss with ebp or esp as base, ds otherwise.
bool IsOwnSegment(std::string_view text, std::size_t open, std::string_view segment) {
  const std::size_t close = text.find(']', open);
  const std::string_view inside = text.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  std::string base;
  for (std::size_t at = 0; at < inside.size();) {
    if (!IsWordCharacter(inside[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < inside.size() && IsWordCharacter(inside[end])) {
      ++end;
    }
    const std::string word = LowerCaseUtf8(inside.substr(at, end - at));
    const bool scaled =
        (end < inside.size() && inside[end] == '*') || (at > 0 && inside[at - 1] == '*');
    static constexpr std::array<std::string_view, 16> kRegisters = {
        "eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
        "ax",  "cx",  "dx",  "bx",  "sp",  "bp",  "si",  "di"};
    if (!scaled && std::find(kRegisters.begin(), kRegisters.end(), word) != kRegisters.end()) {
      base = word;
      break;
    }
    at = end;
  }
  const bool stack = base == "ebp" || base == "esp" || base == "bp" || base == "sp";
  return segment == (stack ? "ss" : "ds");
}

// Cheat Engine leaves out the size of a memory operand beside an immediate
// and writes the immediate with as many digits as the operand has: "mov
// [ebp-04],00000064" is a dword. The size word goes in front of the bracket.
void AddCheatEngineSize(DebuggerText& out) {
  const std::string lower = LowerCaseUtf8(out.text);
  const std::size_t open = lower.find('[');
  if (open == std::string::npos || lower.find(" ptr") != std::string::npos) {
    return;
  }
  const std::size_t comma = lower.rfind(",0x");
  if (comma == std::string::npos || comma < open) {
    return;
  }
  const std::size_t digits = lower.size() - comma - 3;
  if (!IsHex(std::string_view(lower).substr(comma + 3))) {
    return;
  }
  const std::string_view size = digits == 2   ? "byte ptr "
                                : digits == 4 ? "word ptr "
                                : digits == 8 ? "dword ptr "
                                              : "";
  if (size.empty()) {
    return;
  }
  out.text.insert(open, size);
  out.from.insert(out.from.begin() + static_cast<std::ptrdiff_t>(open), size.size(),
                  out.from[open]);
  for (DebuggerText::Name& name : out.names) {
    name.offset += name.offset > open ? size.size() : 0;
  }
}

} // namespace

DebuggerText TranslateDebuggerText(DebuggerFormat format, std::string_view module,
                                   std::string_view text) {
  DebuggerText out;
  Writer writer{out};
  if (format == DebuggerFormat::Objdump) {
    writer.Copy(text, 0, text.size());
    out.from.push_back(text.size());
    return out;
  }
  out.text.reserve(text.size() + 8);
  std::size_t at = 0;
  // The prefixes and the mnemonic: words, never numbers.
  bool mnemonicRead = false;
  while (!mnemonicRead && at < text.size()) {
    if (!IsWordCharacter(text[at])) {
      writer.Copy(text, at, 1);
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsWordCharacter(text[end])) {
      ++end;
    }
    const std::string lower = LowerCaseUtf8(text.substr(at, end - at));
    mnemonicRead = !IsPrefixWord(lower);
    if (lower == "retn") {
      writer.Put(text[at] == 'R' ? "RET" : "ret", at);
    } else {
      writer.Copy(text, at, end - at);
    }
    at = end;
  }
  const std::string lowerModule = LowerCaseUtf8(module);
  while (at < text.size()) {
    const char c = text[at];
    // Cheat Engine's offset in the listing's own module: the number.
    if (!module.empty()) {
      const bool quoted = c == '"';
      const std::size_t nameAt = at + (quoted ? 1 : 0);
      const std::size_t plusAt = nameAt + module.size() + (quoted ? 1 : 0);
      if (LowerCaseUtf8(text.substr(nameAt, module.size())) == lowerModule &&
          (!quoted || text.substr(nameAt + module.size(), 1) == "\"") &&
          text.substr(plusAt, 1) == "+" && (at == 0 || !IsWordCharacter(text[at - 1]))) {
        std::size_t end = plusAt + 1;
        while (end < text.size() && IsWordCharacter(text[end])) {
          ++end;
        }
        const std::string_view offset = text.substr(plusAt + 1, end - plusAt - 1);
        if (IsHex(offset)) {
          writer.Put("0x", at);
          writer.Copy(text, plusAt + 1, offset.size());
          at = end;
          continue;
        }
      }
    }
    if (c == '<') {
      // <test.main>, <&MessageBoxA>.
      std::size_t end = text.find('>', at);
      end = end == std::string_view::npos ? text.size() : end + 1;
      out.names.push_back({out.text.size(), end - at});
      writer.Copy(text, at, end - at);
      at = end;
      // OllyDbg cuts a text at its column's end with '>', which takes the
      // place of the last bracket: "DS:[<&USER32.MessageBoxA>>".
      if (at + 1 == text.size() && text[at] == '>' &&
          std::count(text.begin(), text.end(), '[') > std::count(text.begin(), text.end(), ']')) {
        writer.Put("]", at);
        ++at;
      }
      continue;
    }
    if (!IsWordCharacter(c)) {
      writer.Copy(text, at, 1);
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsWordCharacter(text[end])) {
      ++end;
    }
    const std::string_view word = text.substr(at, end - at);
    const std::string lower = LowerCaseUtf8(word);
    const std::size_t dot = word.rfind('.');
    if ((lower == "ss" || lower == "ds") && text.substr(end, 2) == ":[" &&
        IsOwnSegment(text, end + 1, lower)) {
      at = end + 1; // the segment and its colon
      continue;
    }
    if (dot != std::string_view::npos && dot > 0 && IsHex(word.substr(dot + 1))) {
      // test.00401000: the address in a module.
      writer.Put("0x", at);
      writer.Copy(text, at + dot + 1, word.size() - dot - 1);
    } else if (dot != std::string_view::npos ||
               word.find_first_of("@$?&!") != std::string_view::npos) {
      // kernel32.Sleep, or kernel32.dll+1234 in another module.
      if (end < text.size() && text[end] == '+') {
        std::size_t offsetEnd = end + 1;
        while (offsetEnd < text.size() && IsWordCharacter(text[offsetEnd])) {
          ++offsetEnd;
        }
        end = offsetEnd;
      }
      out.names.push_back({out.text.size(), end - at});
      writer.Copy(text, at, end - at);
    } else if (IsHex(word)) {
      if (word.size() > 1 && word.find_first_not_of("0123456789") == std::string_view::npos &&
          word.find_first_not_of('0') != std::string_view::npos) {
        out.decimalLooking.emplace_back(word);
      }
      writer.Put("0x", at);
      writer.Copy(text, at, word.size());
    } else {
      writer.Copy(text, at, word.size());
    }
    at = end;
  }
  out.from.push_back(text.size());
  if (format == DebuggerFormat::CheatEngine) {
    AddCheatEngineSize(out);
  }
  return out;
}

namespace {

// The operand (0 is the mnemonic's piece with the first operand) that the
// character at `at` stands in: commas outside brackets and parentheses
// count.
std::size_t OperandAt(std::string_view text, std::size_t at) {
  std::size_t operand = 0;
  int depth = 0;
  for (std::size_t k = 0; k < at && k < text.size(); ++k) {
    depth += text[k] == '[' || text[k] == '(' ? 1 : 0;
    depth -= text[k] == ']' || text[k] == ')' ? 1 : 0;
    operand += text[k] == ',' && depth == 0 ? 1 : 0;
  }
  return operand;
}

// The numbers of operand `operand` of a listing line: words that start with
// a digit.
std::vector<std::string_view> NumbersOf(std::string_view listed, std::size_t operand) {
  std::vector<std::string_view> numbers;
  for (std::size_t at = 0; at < listed.size();) {
    if (!IsWordCharacter(listed[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < listed.size() && IsWordCharacter(listed[end])) {
      ++end;
    }
    if (listed[at] >= '0' && listed[at] <= '9' && OperandAt(listed, at) == operand) {
      // A negative displacement keeps its sign: [ebp - 8].
      numbers.push_back(listed.substr(at, end - at));
    }
    at = end;
  }
  return numbers;
}

} // namespace

bool FillNames(DebuggerText& translated, std::string_view listed, std::string& unfilled) {
  // From the last name back, so that the places of the others stay.
  for (auto name = translated.names.rbegin(); name != translated.names.rend(); ++name) {
    const std::vector<std::string_view> numbers =
        NumbersOf(listed, OperandAt(translated.text, name->offset));
    if (numbers.size() != 1) {
      unfilled = translated.text.substr(name->offset, name->length);
      return false;
    }
    const std::size_t source = translated.from[name->offset];
    translated.text.replace(name->offset, name->length, numbers[0]);
    translated.from.erase(translated.from.begin() + static_cast<std::ptrdiff_t>(name->offset),
                          translated.from.begin() +
                              static_cast<std::ptrdiff_t>(name->offset + name->length));
    translated.from.insert(translated.from.begin() + static_cast<std::ptrdiff_t>(name->offset),
                           numbers[0].size(), source);
  }
  translated.names.clear();
  return true;
}

} // namespace bytesetasm::assembler
