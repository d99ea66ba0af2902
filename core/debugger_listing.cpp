#include "core/debugger_listing.h"

#include "rtl/hex_digit.h"

namespace bytesetasm {

namespace {

// One line read in a debugger's shape.
struct ShapedLine {
  DebuggerFormat format = DebuggerFormat::X64dbg;
  std::uint64_t address = 0;
  std::string_view module; // Cheat Engine's "game.exe" of "game.exe+1234"
  std::vector<std::uint8_t> bytes;
  std::string_view text;
  std::size_t textOffset = 0;
  bool hasText = true; // objdump continues a long instruction's bytes without text
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::size_t SkipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && IsBlank(line[at])) {
    ++at;
  }
  return at;
}

// A run of 1 to 16 hex digits at `at`, read into `value`; its end, or `at`.
std::size_t ReadHexNumber(std::string_view line, std::size_t at, std::uint64_t& value) {
  std::size_t end = at;
  value = 0;
  while (end < line.size() && HexDigitValue(line[end]) >= 0 && end - at < 16) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigitValue(line[end]));
    ++end;
  }
  if (end < line.size() && HexDigitValue(line[end]) >= 0) {
    return at;
  }
  return end;
}

// A group of bytes as x64dbg and OllyDbg write them: pairs of hex digits,
// "8BEC", with prefixes set off by colons, "64:A1". Appends its bytes; false
// when `group` is no such group.
bool ReadByteGroup(std::string_view group, std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  const std::size_t before = bytes.size();
  while (at < group.size()) {
    if (group[at] == ':' && at > 0 && at + 1 < group.size() && group[at - 1] != ':') {
      ++at;
      continue;
    }
    if (at + 1 >= group.size() || HexDigitValue(group[at]) < 0 ||
        HexDigitValue(group[at + 1]) < 0) {
      bytes.resize(before);
      return false;
    }
    bytes.push_back(
        static_cast<std::uint8_t>(HexDigitValue(group[at]) * 16 + HexDigitValue(group[at + 1])));
    at += 2;
  }
  return group.size() > 0;
}

// Groups of bytes separated by single blanks from `at` to `end`; false when
// anything else stands there or there are none.
bool ReadByteGroups(std::string_view field, std::vector<std::uint8_t>& bytes) {
  field = TrimBlanks(field);
  if (field.empty()) {
    return false;
  }
  std::size_t at = 0;
  while (at < field.size()) {
    std::size_t end = field.find(' ', at);
    if (end == std::string_view::npos) {
      end = field.size();
    }
    if (!ReadByteGroup(field.substr(at, end - at), bytes)) {
      return false;
    }
    at = end + 1;
  }
  return true;
}

void SetText(ShapedLine& shaped, std::string_view line, std::size_t from, std::size_t to) {
  const std::size_t start = SkipBlanks(line, from);
  shaped.textOffset = start;
  shaped.text = start < to ? TrimBlanks(line.substr(start, to - start)) : std::string_view{};
}

// 00401000 | 8BEC | mov ebp,esp | comment
bool ReadX64dbg(std::string_view line, ShapedLine& shaped) {
  const std::size_t start = SkipBlanks(line, 0);
  const std::size_t addressEnd = ReadHexNumber(line, start, shaped.address);
  if (addressEnd == start) {
    return false;
  }
  const std::size_t bar = SkipBlanks(line, addressEnd);
  if (bar >= line.size() || line[bar] != '|') {
    return false;
  }
  const std::size_t bytesEnd = line.find('|', bar + 1);
  if (bytesEnd == std::string_view::npos ||
      !ReadByteGroups(line.substr(bar + 1, bytesEnd - bar - 1), shaped.bytes)) {
    return false;
  }
  std::size_t textEnd = line.find('|', bytesEnd + 1);
  if (textEnd == std::string_view::npos) {
    textEnd = line.size();
  }
  shaped.format = DebuggerFormat::X64dbg;
  SetText(shaped, line, bytesEnd + 1, textEnd);
  return true;
}

// 00401000  /$  55            PUSH EBP    ; comment
bool ReadOllyDbg(std::string_view line, ShapedLine& shaped) {
  const std::size_t addressEnd = ReadHexNumber(line, 0, shaped.address);
  if (addressEnd != 8 || line.substr(addressEnd, 2) != "  ") {
    return false;
  }
  // The marks of a routine's lines and of jumps.
  std::size_t at = addressEnd;
  while (at < line.size() &&
         std::string_view(" |/\\$.>^v-=+*").find(line[at]) != std::string_view::npos) {
    ++at;
  }
  // The bytes end where two blanks (the column's padding) or the text begin.
  const std::size_t dumpStart = at;
  while (at < line.size()) {
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) {
      ++end;
    }
    std::vector<std::uint8_t> group;
    if (!ReadByteGroup(line.substr(at, end - at), group)) {
      break;
    }
    shaped.bytes.insert(shaped.bytes.end(), group.begin(), group.end());
    at = end;
    if (at + 1 >= line.size() || line[at] != ' ' || IsBlank(line[at + 1])) {
      break;
    }
    ++at;
  }
  if (shaped.bytes.empty() || at == dumpStart) {
    return false;
  }
  std::size_t textEnd = line.find(';', at);
  if (textEnd == std::string_view::npos) {
    textEnd = line.size();
  }
  shaped.format = DebuggerFormat::OllyDbg;
  SetText(shaped, line, at, textEnd);
  return !shaped.text.empty();
}

// Hex pairs with one blank between them, "8b ec 90", as Cheat Engine and
// objdump write a line's bytes; false for anything else or for none.
bool ReadSpacedBytes(std::string_view field, std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < field.size(); at += 3) {
    if (at + 2 > field.size() || HexDigitValue(field[at]) < 0 || HexDigitValue(field[at + 1]) < 0 ||
        (at + 2 < field.size() && field[at + 2] != ' ')) {
      return false;
    }
    bytes.push_back(
        static_cast<std::uint8_t>(HexDigitValue(field[at]) * 16 + HexDigitValue(field[at + 1])));
  }
  return !bytes.empty();
}

// game.exe+1234 - 8B EC - mov ebp,esp, or 00401000 - ... for an address
// without a module.
bool ReadCheatEngine(std::string_view line, ShapedLine& shaped) {
  const std::size_t first = line.find(" - ");
  if (first == std::string_view::npos) {
    return false;
  }
  const std::string_view address = TrimBlanks(line.substr(0, first));
  const std::size_t plus = address.rfind('+');
  std::string_view offset = address;
  if (plus != std::string_view::npos) {
    shaped.module = address.substr(0, plus);
    if (shaped.module.size() > 2 && shaped.module.front() == '"' && shaped.module.back() == '"') {
      shaped.module = shaped.module.substr(1, shaped.module.size() - 2);
    }
    offset = address.substr(plus + 1);
    if (shaped.module.empty() || shaped.module.find(' ') != std::string_view::npos) {
      return false;
    }
  }
  if (offset.empty() || ReadHexNumber(offset, 0, shaped.address) != offset.size()) {
    return false;
  }
  const std::size_t second = line.find(" - ", first + 3);
  if (second == std::string_view::npos) {
    return false;
  }
  // The bytes, one pair each.
  const std::string_view field = TrimBlanks(line.substr(first + 3, second - first - 3));
  if (!ReadSpacedBytes(field, shaped.bytes)) {
    return false;
  }
  shaped.format = DebuggerFormat::CheatEngine;
  SetText(shaped, line, second + 3, line.size());
  return !shaped.text.empty();
}

//   401000:	8b ec                	mov    ebp,esp
bool ReadObjdump(std::string_view line, ShapedLine& shaped) {
  const std::size_t start = SkipBlanks(line, 0);
  const std::size_t addressEnd = ReadHexNumber(line, start, shaped.address);
  if (addressEnd == start || line.substr(addressEnd, 2) != ":\t") {
    return false;
  }
  const std::size_t bytesStart = addressEnd + 2;
  std::size_t bytesEnd = line.find('\t', bytesStart);
  shaped.hasText = bytesEnd != std::string_view::npos;
  if (!shaped.hasText) {
    bytesEnd = line.size();
  }
  const std::string_view field = TrimBlanks(line.substr(bytesStart, bytesEnd - bytesStart));
  if (!ReadSpacedBytes(field, shaped.bytes)) {
    return false;
  }
  shaped.format = DebuggerFormat::Objdump;
  if (shaped.hasText) {
    SetText(shaped, line, bytesEnd + 1, line.size());
  }
  return true;
}

bool ReadShaped(std::string_view line, ShapedLine& shaped) {
  for (const auto read : {ReadX64dbg, ReadCheatEngine, ReadObjdump, ReadOllyDbg}) {
    shaped = ShapedLine{};
    if (read(line, shaped)) {
      return true;
    }
  }
  return false;
}

// objdump's lines that say nothing about the code: the file's format, the
// section and symbol headings, and "..." for bytes left out.
bool IsObjdumpHeading(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.find(": file format ") != std::string_view::npos ||
      text.find(":     file format ") != std::string_view::npos ||
      text.starts_with("Disassembly of section ") || text == "...") {
    return true;
  }
  // 00401000 <main>:
  std::uint64_t address = 0;
  const std::size_t end = ReadHexNumber(text, 0, address);
  return end > 0 && text.substr(end).starts_with(" <") && text.ends_with(">:");
}

// The kinds of objdump's headings, which are no lines of the user's own.
void ForgetObjdumpHeadings(std::string_view text, DebuggerListing& listing) {
  std::size_t at = 0;
  for (DebuggerLineKind& kind : listing.kinds) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (kind == DebuggerLineKind::Own && IsObjdumpHeading(text.substr(at, end - at))) {
      kind = DebuggerLineKind::Nothing;
    }
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

} // namespace

std::string_view DebuggerFormatName(DebuggerFormat format) {
  switch (format) {
  case DebuggerFormat::X64dbg:
    return "x64dbg";
  case DebuggerFormat::OllyDbg:
    return "OllyDbg";
  case DebuggerFormat::CheatEngine:
    return "Cheat Engine";
  case DebuggerFormat::Objdump:
    return "objdump";
  }
  return {};
}

std::optional<DebuggerListing> ReadDebuggerListing(std::string_view text,
                                                   std::optional<DebuggerListingError>& error) {
  error.reset();
  DebuggerListing listing;
  bool started = false;
  std::size_t lineIndex = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(at, end - at);
    ShapedLine shaped;
    DebuggerLineKind kind =
        TrimBlanks(line).empty() ? DebuggerLineKind::Nothing : DebuggerLineKind::Own;
    if (ReadShaped(line, shaped)) {
      kind = DebuggerLineKind::Instruction;
      if (!started) {
        started = true;
        listing.format = shaped.format;
        listing.module = std::string(shaped.module);
      }
      if (shaped.format != listing.format || shaped.module != listing.module) {
        error = DebuggerListingError{
            shaped.format != listing.format ? DebuggerListingProblem::MixedFormats
                                            : DebuggerListingProblem::OtherModule,
            lineIndex + 1, listing.format, shaped.format, std::string(line)};
        DebuggerListing failed;
        failed.format = listing.format;
        failed.module = std::move(listing.module);
        return failed;
      }
      if (!shaped.hasText && !listing.lines.empty() &&
          listing.lines.back().address + listing.lines.back().bytes.size() == shaped.address) {
        // objdump's second line of a long instruction's bytes.
        std::vector<std::uint8_t>& bytes = listing.lines.back().bytes;
        bytes.insert(bytes.end(), shaped.bytes.begin(), shaped.bytes.end());
        kind = DebuggerLineKind::Nothing;
      } else {
        listing.lines.push_back(DebuggerLine{lineIndex, shaped.address, std::move(shaped.bytes),
                                             shaped.text, shaped.textOffset});
      }
    }
    listing.kinds.push_back(kind);
    ++lineIndex;
    if (end == text.size()) {
      break;
    }
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  if (!started) {
    return std::nullopt;
  }
  if (listing.format == DebuggerFormat::Objdump) {
    ForgetObjdumpHeadings(text, listing);
  }
  return listing;
}

} // namespace bytesetasm
