#include "cli/command_line.h"

#include "asm/assembler.h"
#include "rtl/hex_digit.h"
#include "rtl/message_quote.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace bytesetasm::cli {

namespace {

// Why a value cannot be taken, or nothing when it is.
using Problem = std::optional<std::string>;

// The first instruction's address: a 32-bit number, decimal or 0x
// hexadecimal (the assembler's spelling of numbers without its other
// prefixes and suffixes).
Problem ReadAddress(CommandLine& line, std::string_view text) {
  const std::string written = MessageQuote(text);
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  const bool spelled = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
    return hex ? HexDigitValue(c) >= 0 : c >= '0' && c <= '9';
  });
  std::uint64_t value = 0;
  bool overflow = false;
  const bool read = spelled && assembler::ReadNumber(text, value, overflow);
  if (!spelled || (!read && !overflow)) {
    return "--address takes a decimal or 0x hexadecimal number, not '" + written + "'";
  }
  if (overflow || value > 0xFFFFFFFF) {
    return "--address takes a 32-bit address (at most 0xffffffff), not '" + written + "'";
  }
  line.address = static_cast<std::uint32_t>(value);
  line.addressGiven = true;
  return std::nullopt;
}

Problem ReadInputFormat(CommandLine& line, std::string_view text) {
  if (text != "e" && text != "hex") {
    return "--input takes e or hex, not '" + MessageQuote(text) + "'";
  }
  line.hexInput = text == "hex";
  return std::nullopt;
}

Problem ReadOutputFormat(CommandLine& line, std::string_view text) {
  line.output = ByteFormatNamed(text);
  if (!line.output) {
    return "--output takes " + ByteFormatNames() + ", not '" + MessageQuote(text) + "'";
  }
  return std::nullopt;
}

Problem ReadListingForm(CommandLine& line, std::string_view text) {
  if (text != "addresses") {
    return "--listing takes addresses, not '" + MessageQuote(text) + "'";
  }
  line.addressColumns = true;
  return std::nullopt;
}

// One option: its names, the value it takes (none for a switch), the lines
// --help gives it, and what it does to the command line.
struct Option {
  std::string_view longName;  // without "--"; empty for a short option only
  char shortName;             // 0 for a long option only
  std::string_view valueName; // empty for a switch
  std::string_view valueNoun; // "needs ..." when the value is missing
  std::string_view help;      // lines separated by '\n'
  Problem (*apply)(CommandLine&, std::string_view value);
};

constexpr Option kOptions[] = {
    {"assemble", 0, "", "",
     "the other way round: read assembly, one statement a line,\n"
     "and write its byte-set literal; an error is written to\n"
     "standard error as 'line L, column C: reason' and the\n"
     "line's text; warnings go to standard error too. A\n"
     "debugger's listing (x64dbg, OllyDbg, Cheat Engine, objdump,\n"
     "--listing addresses) is read with its columns: its first\n"
     "address is the address, and lines left as they are keep\n"
     "their bytes",
     [](CommandLine& line, std::string_view) -> Problem {
       line.assemble = true;
       return std::nullopt;
     }},
    {"original", 0, "FILE", "a file",
     "with --assemble: FILE holds the byte-set literal the\n"
     "listing was made from (at --address); lines left as listed\n"
     "keep their bytes, and branches to its instructions follow\n"
     "them when lines are inserted, deleted or changed",
     [](CommandLine& line, std::string_view value) -> Problem {
       line.originalPath = std::string(value);
       return std::nullopt;
     }},
    {"address", 0, "N", "a value",
     "address of the first instruction, decimal or 0x hex\n"
     "(default 0)",
     ReadAddress},
    {"input", 0, "FORMAT", "a format",
     "how the bytes are written: e (the byte-set literal, the\n"
     "default) or hex (55 8B EC, 558BEC, 0x55, 0x8B, 0xEC, or C's\n"
     "hex escapes; line breaks between any two bytes)",
     ReadInputFormat},
    {"output", 0, "FORMAT", "a format",
     "write the bytes (assembled, or as read) as e (the\n"
     "byte-set literal), hex (55 8B EC), c (a C string of hex\n"
     "escapes), array (0x55, 0x8B, 0xEC) or 置入代码 (the\n"
     "statement 置入代码 ({ 85, 139, 236 })); without --assemble\n"
     "this writes the bytes instead of the listing",
     ReadOutputFormat},
    {"listing", 0, "addresses", "a form",
     "each line of the listing with its address and bytes in\n"
     "front, as x64dbg copies lines; --assemble reads it back",
     ReadListingForm},
    {"", 'o', "FILE", "a file",
     "write the output to FILE instead of standard output\n"
     "(created, or replaced once the input has converted)",
     [](CommandLine& line, std::string_view value) -> Problem {
       line.outputPath = std::string(value);
       return std::nullopt;
     }},
    {"help", 'h', "", "", "show this help and exit",
     [](CommandLine& line, std::string_view) -> Problem {
       line.request = CommandLine::Request::Help;
       return std::nullopt;
     }},
    {"version", 'V', "", "", "show the version and exit",
     [](CommandLine& line, std::string_view) -> Problem {
       line.request = CommandLine::Request::Version;
       return std::nullopt;
     }},
};

// The option's name as the user writes it, in messages.
std::string Spelling(const Option& option) {
  return option.longName.empty() ? std::string{'-', option.shortName}
                                 : "--" + std::string(option.longName);
}

const Option* FindLong(std::string_view name) {
  for (const Option& option : kOptions) {
    if (!option.longName.empty() && option.longName == name) {
      return &option;
    }
  }
  return nullptr;
}

const Option* FindShort(char name) {
  for (const Option& option : kOptions) {
    if (option.shortName != 0 && option.shortName == name) {
      return &option;
    }
  }
  return nullptr;
}

std::string Unknown(std::string_view argument) {
  return "unknown argument '" + MessageQuote(argument) + "'";
}

} // namespace

std::variant<CommandLine, std::string> ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // A second --address or --original would silently replace the first.
  std::set<const Option*> given;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (isOption && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!isOption) {
      if (line.inputPath) {
        return "more than one input file ('" + MessageQuote(*line.inputPath) + "', '" +
               MessageQuote(argument) + "')";
      }
      line.inputPath = std::string(argument);
      continue;
    }
    // --name, --name=value, --name value; -x, -xvalue, -x value.
    const bool isLong = argument[1] == '-';
    std::optional<std::string_view> value;
    const Option* option = nullptr;
    if (isLong) {
      const std::size_t equals = argument.find('=');
      option = FindLong(argument.substr(2, equals == std::string_view::npos ? equals : equals - 2));
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      }
    } else {
      option = FindShort(argument[1]);
      if (option != nullptr && argument.size() > 2) {
        value = argument.substr(2);
      }
    }
    if (option == nullptr || (option->valueName.empty() && value && !isLong)) {
      return Unknown(argument);
    }
    const std::string name = Spelling(*option);
    if (option->valueName.empty() && value) {
      return name + " takes no value";
    }
    if (!given.insert(option).second) {
      return name + " is given more than once";
    }
    if (!option->valueName.empty() && !value) {
      if (i + 1 == arguments.size()) {
        return name + " needs " + std::string(option->valueNoun);
      }
      value = arguments[++i];
    }
    if (auto problem = option->apply(line, value.value_or(std::string_view()))) {
      return *problem;
    }
    if (line.request != CommandLine::Request::Convert) {
      return line;
    }
  }
  if (line.inputPath == "-") {
    line.inputPath.reset();
  }
  if (line.originalPath && !line.assemble) {
    return std::string("--original goes with --assemble");
  }
  if (line.hexInput && line.assemble) {
    return std::string("--input goes without --assemble (which reads assembly)");
  }
  if (line.addressColumns && (line.assemble || line.output)) {
    return std::string(line.assemble ? "--listing goes without --assemble (which writes bytes)"
                                     : "--listing goes without --output (which writes bytes)");
  }
  return line;
}

std::string UsageText() {
  std::string text = "Usage: bytesetasm-cli [options] [FILE|-]\n"
                     "\n"
                     "Reads a byte-set literal such as { 85, 139, 236 } from FILE, or from\n"
                     "standard input when FILE is - or not given (UTF-8, or UTF-16 with its byte\n"
                     "order mark), and writes its 32-bit x86 assembly listing (Intel syntax) to\n"
                     "standard output, one instruction a line.\n"
                     "\n"
                     "Options:\n";
  constexpr std::size_t kHelpColumn = 20;
  for (const Option& option : kOptions) {
    std::string names = "  ";
    if (option.shortName != 0) {
      names += std::string{'-', option.shortName};
      names += option.longName.empty() ? "" : ", ";
    }
    if (!option.longName.empty()) {
      names.append("--").append(option.longName);
    }
    if (!option.valueName.empty()) {
      names.append(" ").append(option.valueName);
    }
    text += names;
    std::string_view help = option.help;
    bool first = true;
    while (!help.empty()) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      const std::size_t column = first ? names.size() : 0;
      text += column + 1 < kHelpColumn ? std::string(kHelpColumn - column, ' ')
                                       : "\n" + std::string(kHelpColumn, ' ');
      text += help.substr(0, end);
      text += '\n';
      help.remove_prefix(std::min(end + 1, help.size()));
      first = false;
    }
  }
  text += "\n"
          "An option's value follows it as --address=N or --address N (-oFILE or\n"
          "-o FILE). Each option may be given once; -- ends the options.\n"
          "\n"
          "Exit status:\n"
          "  0 converted; 1 the input does not convert (the reason is on standard\n"
          "  error), the output cannot be written or memory runs out; 2 bad usage,\n"
          "  an input or the original that cannot be read or is not UTF-8 (or UTF-16\n"
          "  with its byte order mark).\n"
          "\n"
          "Examples:\n"
          "  echo '{ 85, 139, 236 }' | bytesetasm-cli\n"
          "                    the listing of a literal, on standard output\n"
          "  bytesetasm-cli --address=0x401000 literal.txt\n"
          "                    the listing of the literal in literal.txt, the first\n"
          "                    instruction at 0x401000\n"
          "  bytesetasm-cli --assemble -o literal.txt listing.asm\n"
          "                    the literal of the listing in listing.asm, written\n"
          "                    to literal.txt\n"
          "  echo '55 8B EC' | bytesetasm-cli --input hex --output 置入代码\n"
          "                    hex bytes as the statement that puts them in an\n"
          "                    Easy Language program\n"
          "  bytesetasm-cli --assemble --output hex x64dbg-lines.txt\n"
          "                    lines copied from x64dbg, assembled, as hex bytes\n";
  return text;
}

} // namespace bytesetasm::cli
