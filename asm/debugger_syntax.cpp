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

// The translation of one text, read from `at` on into `out`.
class Translation {
public:
  Translation(std::string_view module, std::string_view text, DebuggerText& out)
      : FModule(module), FLowerModule(LowerCaseUtf8(module)), FText(text), FOut(out), FWriter{out} {
  }

  // The prefixes and the mnemonic: words, never numbers.
  void PrefixesAndMnemonic() {
    bool mnemonicRead = false;
    while (!mnemonicRead && FAt < FText.size()) {
      if (!IsWordCharacter(FText[FAt])) {
        FWriter.Copy(FText, FAt, 1);
        ++FAt;
        continue;
      }
      const std::size_t end = WordEnd(FAt);
      const std::string lower = LowerCaseUtf8(FText.substr(FAt, end - FAt));
      mnemonicRead = !IsPrefixWord(lower);
      if (lower == "retn") {
        FWriter.Put(FText[FAt] == 'R' ? "RET" : "ret", FAt);
      } else {
        FWriter.Copy(FText, FAt, end - FAt);
      }
      FAt = end;
    }
  }

  void Operands() {
    while (FAt < FText.size()) {
      if (ModuleOffset() || AngleName()) {
        continue;
      }
      if (!IsWordCharacter(FText[FAt])) {
        FWriter.Copy(FText, FAt, 1);
        ++FAt;
        continue;
      }
      OperandWord();
    }
  }

private:
  std::size_t WordEnd(std::size_t from) const {
    while (from < FText.size() && IsWordCharacter(FText[from])) {
      ++from;
    }
    return from;
  }

  // Cheat Engine's offset in the listing's own module: the number.
  bool ModuleOffset() {
    if (FModule.empty()) {
      return false;
    }
    const bool quoted = FText[FAt] == '"';
    const std::size_t nameAt = FAt + (quoted ? 1 : 0);
    const std::size_t plusAt = nameAt + FModule.size() + (quoted ? 1 : 0);
    if (LowerCaseUtf8(FText.substr(nameAt, FModule.size())) != FLowerModule ||
        (quoted && FText.substr(nameAt + FModule.size(), 1) != "\"") ||
        FText.substr(plusAt, 1) != "+" || (FAt != 0 && IsWordCharacter(FText[FAt - 1]))) {
      return false;
    }
    const std::size_t end = WordEnd(plusAt + 1);
    const std::string_view offset = FText.substr(plusAt + 1, end - plusAt - 1);
    if (!IsHex(offset)) {
      return false;
    }
    FWriter.Put("0x", FAt);
    FWriter.Copy(FText, plusAt + 1, offset.size());
    FAt = end;
    return true;
  }

  // <test.main>, <&MessageBoxA>: a name.
  bool AngleName() {
    if (FText[FAt] != '<') {
      return false;
    }
    std::size_t end = FText.find('>', FAt);
    end = end == std::string_view::npos ? FText.size() : end + 1;
    FOut.names.push_back({FOut.text.size(), end - FAt});
    FWriter.Copy(FText, FAt, end - FAt);
    FAt = end;
    // OllyDbg cuts a text at its column's end with '>', which takes the
    // place of the last bracket: "DS:[<&USER32.MessageBoxA>>".
    if (FAt + 1 == FText.size() && FText[FAt] == '>' &&
        std::count(FText.begin(), FText.end(), '[') > std::count(FText.begin(), FText.end(), ']')) {
      FWriter.Put("]", FAt);
      ++FAt;
    }
    return true;
  }

  // A word of the operands: a segment, an address or offset in a module, a
  // name, a number or a word as it is.
  void OperandWord() {
    std::size_t end = WordEnd(FAt);
    const std::string_view word = FText.substr(FAt, end - FAt);
    const std::string lower = LowerCaseUtf8(word);
    const std::size_t dot = word.rfind('.');
    if ((lower == "ss" || lower == "ds") && FText.substr(end, 2) == ":[" &&
        IsOwnSegment(FText, end + 1, lower)) {
      FAt = end + 1; // the segment and its colon
      return;
    }
    if (dot != std::string_view::npos && dot > 0 && IsHex(word.substr(dot + 1))) {
      // test.00401000: the address in a module.
      FWriter.Put("0x", FAt);
      FWriter.Copy(FText, FAt + dot + 1, word.size() - dot - 1);
    } else if (dot != std::string_view::npos ||
               word.find_first_of("@$?&!") != std::string_view::npos) {
      // kernel32.Sleep, or kernel32.dll+1234 in another module.
      if (end < FText.size() && FText[end] == '+') {
        end = WordEnd(end + 1);
      }
      FOut.names.push_back({FOut.text.size(), end - FAt});
      FWriter.Copy(FText, FAt, end - FAt);
    } else if (IsHex(word)) {
      if (word.size() > 1 && word.find_first_not_of("0123456789") == std::string_view::npos &&
          word.find_first_not_of('0') != std::string_view::npos) {
        FOut.decimalLooking.emplace_back(word);
      }
      FWriter.Put("0x", FAt);
      FWriter.Copy(FText, FAt, word.size());
    } else {
      FWriter.Copy(FText, FAt, word.size());
    }
    FAt = end;
  }

  const std::string_view FModule;
  const std::string FLowerModule;
  const std::string_view FText;
  DebuggerText& FOut;
  Writer FWriter;
  std::size_t FAt = 0;
};

} // namespace

DebuggerText TranslateDebuggerText(DebuggerFormat format, std::string_view module,
                                   std::string_view text) {
  DebuggerText out;
  if (format == DebuggerFormat::Objdump) {
    Writer{out}.Copy(text, 0, text.size());
    out.from.push_back(text.size());
    return out;
  }
  out.text.reserve(text.size() + 8);
  Translation translation(module, text, out);
  translation.PrefixesAndMnemonic();
  translation.Operands();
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
