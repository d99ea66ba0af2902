#include "cli/message_hints.h"

#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "core/byte_set_reader.h"
#include "rtl/exception.h"
#include "rtl/hex_digit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

namespace bytesetasm::cli {

namespace {

constexpr std::size_t kShownBytes = 16;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view FirstLine(std::string_view text) {
  text = Trimmed(text);
  return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

// The full-width characters a Chinese input method types in place of ASCII
// punctuation (U+FF01 to U+FF5E, the ideographic space, comma and full stop)
// found in `text`, each with the ASCII character meant, in order of first
// appearance.
std::vector<std::pair<std::string, char>> FullWidthCharacters(std::string_view text) {
  std::vector<std::pair<std::string, char>> found;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if ((b0 & 0xF0) != 0xE0) {
      continue;
    }
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    const unsigned codePoint = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    char meant = 0;
    if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) {
      meant = static_cast<char>(codePoint - 0xFEE0);
    } else if (codePoint == 0x3000) {
      meant = ' ';
    } else if (codePoint == 0x3001) {
      meant = ',';
    } else if (codePoint == 0x3002) {
      meant = '.';
    }
    const std::string character(text.substr(i, 3));
    if (meant != 0 && std::none_of(found.begin(), found.end(),
                                   [&](const auto& f) { return f.first == character; })) {
      found.emplace_back(character, meant);
    }
    i += 2;
  }
  return found;
}

std::optional<std::string> FullWidthHint(std::string_view text, std::string_view takes) {
  const auto found = FullWidthCharacters(text);
  if (found.empty()) {
    return std::nullopt;
  }
  std::string written;
  std::string meant;
  for (std::size_t i = 0; i < found.size() && i < 4; ++i) {
    const std::string_view separator = i == 0 ? "" : " ";
    written += std::string(separator) + "'" + found[i].first + "'";
    meant += std::string(separator) + "'" + std::string(1, found[i].second) + "'";
  }
  return "hint: " + written + (found.size() == 1 ? " is" : " are") +
         " full-width, as a Chinese input method types; " + std::string(takes) + " " + meant +
         " (switch the input method to half-width or English)";
}

// The bytes of hexadecimal machine code as debuggers and hex editors show it:
// pairs of hex digits apart ("55 8B EC", "55,8b,ec", "0x55 0x8B", "\x55\x8b")
// or together ("558BEC"), braces around them or not. Pairs in braces without
// a letter are decimal numbers more likely. Nothing for anything else.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text) {
  text = Trimmed(text);
  const bool braced = text.size() >= 2 && text.front() == '{' && text.back() == '}';
  if (braced) {
    text = Trimmed(text.substr(1, text.size() - 2));
  }
  std::vector<std::string_view> tokens;
  bool letters = false;
  bool prefixed = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i]) || text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] == '\\' || (text[i] == '0' && i + 1 < text.size() && Lower(text[i + 1]) == 'x')) {
      if (i + 1 >= text.size() || Lower(text[i + 1]) != 'x') {
        return std::nullopt;
      }
      prefixed = true;
      i += 2;
    }
    const std::size_t start = i;
    while (i < text.size() && HexDigitValue(text[i]) >= 0) {
      letters = letters || !(text[i] >= '0' && text[i] <= '9');
      ++i;
    }
    if (i == start || (i < text.size() && !IsSpace(text[i]) && text[i] != ',' && text[i] != '\\')) {
      return std::nullopt;
    }
    tokens.push_back(text.substr(start, i - start));
  }
  const bool together = tokens.size() == 1 && tokens[0].size() >= 4 && tokens[0].size() % 2 == 0;
  const bool pairs =
      !tokens.empty() &&
      std::all_of(tokens.begin(), tokens.end(), [](std::string_view t) { return t.size() == 2; });
  if (!(together || pairs) || (braced && !letters && !prefixed)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  for (const std::string_view token : tokens) {
    for (std::size_t k = 0; k + 1 < token.size(); k += 2) {
      bytes.push_back(
          static_cast<std::uint8_t>(HexDigitValue(token[k]) * 16 + HexDigitValue(token[k + 1])));
    }
  }
  return bytes;
}

std::optional<std::string> HexHint(std::string_view text, std::string_view then) {
  const auto bytes = HexBytes(text);
  if (!bytes) {
    return std::nullopt;
  }
  std::string literal = FormatByteSet(
      std::span<const std::uint8_t>(bytes->data(), std::min(bytes->size(), kShownBytes)));
  if (bytes->size() > kShownBytes) {
    literal.replace(literal.size() - 2, 2, ", … }");
  }
  return "hint: this looks like hexadecimal bytes; the byte-set literal takes decimal numbers: " +
         literal + std::string(then) + " (--input hex reads hex as it is)";
}

// Whether the text reads as a byte-set literal.
bool IsLiteral(std::string_view text) {
  if (Trimmed(text).empty()) {
    return false;
  }
  try {
    (void)ReadByteSet(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Whether the text starts with an instruction: its first line starts with a
// word the assembler knows (whether or not the rest assembles).
bool StartsWithAssembly(std::string_view text) {
  const std::string_view line = FirstLine(text);
  if (line.empty() || !((line[0] >= 'a' && line[0] <= 'z') || (line[0] >= 'A' && line[0] <= 'Z'))) {
    return false;
  }
  const assembler::AssemblyResult result = assembler::Assemble(line, {});
  return !result.error || result.error->reason != assembler::AssemblyErrorReason::UnknownMnemonic;
}

// 64-bit registers, each with its 32-bit counterpart (empty: none).
const std::map<std::string, std::string, std::less<>>& LongModeRegisters() {
  static const std::map<std::string, std::string, std::less<>> registers = [] {
    std::map<std::string, std::string, std::less<>> table = {
        {"rax", "eax"}, {"rbx", "ebx"}, {"rcx", "ecx"}, {"rdx", "edx"}, {"rsi", "esi"},
        {"rdi", "edi"}, {"rsp", "esp"}, {"rbp", "ebp"}, {"rip", ""},    {"sil", ""},
        {"dil", ""},    {"spl", ""},    {"bpl", ""}};
    for (int n = 8; n <= 15; ++n) {
      for (const char* suffix : {"", "d", "w", "b"}) {
        table.emplace(std::string(1, 'r').append(std::to_string(n)).append(suffix), "");
      }
    }
    return table;
  }();
  return registers;
}

std::optional<std::string> LongModeHint(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = i;
    std::string word;
    while (i < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[i])) != 0 || line[i] == '_')) {
      word += Lower(line[i++]);
    }
    if (i == start) {
      ++i;
      continue;
    }
    const auto found = LongModeRegisters().find(word);
    if (found != LongModeRegisters().end()) {
      return "hint: '" + word + "' is a 64-bit register; bytesetasm assembles 32-bit x86 code" +
             (found->second.empty() ? std::string(", which has no such register")
                                    : ", where it is '" + found->second + "'");
    }
  }
  return std::nullopt;
}

// The number a register is multiplied by in a memory operand ("ecx*3",
// "3 * ecx") when it is no scale (1, 2, 4, 8).
std::optional<std::string> ScaleHint(std::string_view line) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto word = [&](std::size_t begin, std::size_t end) {
    return line.substr(begin, end - begin);
  };
  for (std::size_t star = line.find('*'); star != std::string_view::npos;
       star = line.find('*', star + 1)) {
    // The words on either side of '*', spaces skipped.
    std::size_t leftEnd = star;
    while (leftEnd > 0 && line[leftEnd - 1] == ' ') {
      --leftEnd;
    }
    std::size_t leftBegin = leftEnd;
    while (leftBegin > 0 && std::isalnum(static_cast<unsigned char>(line[leftBegin - 1])) != 0) {
      --leftBegin;
    }
    std::size_t rightBegin = star + 1;
    while (rightBegin < line.size() && line[rightBegin] == ' ') {
      ++rightBegin;
    }
    std::size_t rightEnd = rightBegin;
    while (rightEnd < line.size() &&
           std::isalnum(static_cast<unsigned char>(line[rightEnd])) != 0) {
      ++rightEnd;
    }
    const std::string_view left = word(leftBegin, leftEnd);
    const std::string_view right = word(rightBegin, rightEnd);
    if (left.empty() || right.empty()) {
      continue;
    }
    std::string_view number;
    if (isLetter(left[0]) && std::all_of(right.begin(), right.end(), isDigit)) {
      number = right;
    } else if (isLetter(right[0]) && std::all_of(left.begin(), left.end(), isDigit)) {
      number = left;
    }
    if (!number.empty() && number != "1" && number != "2" && number != "4" && number != "8") {
      return "hint: an index register's scale is 1, 2, 4 or 8, not " + std::string(number);
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> LiteralHint(std::string_view input) {
  if (auto hint = FullWidthHint(input, "the literal takes")) {
    return hint;
  }
  if (auto hint = HexHint(input, "")) {
    return hint;
  }
  if (StartsWithAssembly(input)) {
    return std::string("hint: this looks like assembly; bytesetasm-cli --assemble turns it into "
                       "a byte-set literal");
  }
  return std::nullopt;
}

std::optional<std::string> AssemblyHint(const assembler::AssemblyError& error,
                                        std::string_view input) {
  using Reason = assembler::AssemblyErrorReason;
  if (error.reason == Reason::UnexpectedCharacter) {
    if (auto hint = FullWidthHint(error.detail, "assembly takes")) {
      return hint;
    }
  }
  if (auto hint = HexHint(input, ", which bytesetasm-cli lists without --assemble")) {
    return hint;
  }
  if (IsLiteral(input)) {
    return std::string("hint: this is a byte-set literal; bytesetasm-cli without --assemble "
                       "lists it as assembly");
  }
  if (auto hint = LongModeHint(error.lineText)) {
    return hint;
  }
  if (error.reason == Reason::InvalidMemoryOperand) {
    return ScaleHint(error.lineText);
  }
  return std::nullopt;
}

std::optional<std::string> InputTextHint(const InputTextError& error, std::string_view bytes) {
  if (error.problem != InputTextProblem::NotUtf8) {
    return std::nullopt;
  }
  // Machine code has NULs and other control bytes; text in a legacy code page
  // has none.
  const auto controls = std::count_if(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
  });
  if (controls > 0) {
    return std::string("hint: this looks like binary machine code, not text; make a literal of it "
                       "first: od -An -tu1 -v -w1 FILE | paste -sd, | sed 's/ //g; s/.*/{ & }/' "
                       "| bytesetasm-cli");
  }
  // GBK, as Chinese Windows saves "ANSI" text: every byte above ASCII leads a
  // pair (0x81-0xFE, then 0x40-0xFE but 0x7F).
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      continue;
    }
    const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) {
      return std::nullopt;
    }
    ++i;
  }
  return std::string("hint: the text looks like GBK, as Chinese Windows saves \"ANSI\" text; save "
                     "it as UTF-8, or convert it: iconv -f GBK -t UTF-8 FILE");
}

} // namespace bytesetasm::cli
