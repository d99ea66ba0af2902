// A real listing edited as a user edits one, each line knowing what it was:
// the campaigns that assemble edited listings with their original
// (edit_check.h) check against this record, not against the assembler's own
// reading of the text.
#pragma once

#include "tests/asm/listing_check.h"
#include "tests/asm/round_trip_check.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {

// A line of the edited text and what it is, as the test knows it.
struct Line {
  std::string text;
  int from = -1;       // the original instruction it was listed from, or -1
  bool edited = false; // its text was changed (replaced or retargeted)
};

// The number a relative branch's line names, if it is one.
inline std::optional<std::uint64_t> WrittenTarget(std::string text) {
  for (const std::string prefix : {"bnd ", "notrack "}) {
    if (text.starts_with(prefix)) {
      text = text.substr(prefix.size());
    }
  }
  if (!(text.starts_with("j") || text.starts_with("call") || text.starts_with("loop") ||
        text.starts_with("xbegin"))) {
    return std::nullopt;
  }
  const std::string last = text.substr(text.rfind(' ') + 1);
  if (last.empty() || last[0] < '0' || last[0] > '9') {
    return std::nullopt;
  }
  std::size_t end = 0;
  const std::uint64_t value = std::stoull(last, &end, 0);
  if (end != last.size()) {
    return std::nullopt; // a memory operand, such as [edx + 0x2c]
  }
  return value;
}

// An address or immediate as the listing writes it.
inline std::string ListedNumber(std::uint64_t value) {
  if (value < 10) {
    return std::to_string(value);
  }
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

struct Scenario {
  std::vector<ListedInstruction> original;
  std::vector<Line> lines;
  std::string what;
};

// The lines of an unedited listing of `original`.
inline Scenario Unedited(std::vector<ListedInstruction> original) {
  Scenario s;
  s.original = std::move(original);
  for (std::size_t i = 0; i < s.original.size(); ++i) {
    s.lines.push_back({s.original[i].text, static_cast<int>(i)});
  }
  return s;
}

// Edits drawn from `random`. Each edit returns false when the scenario has
// no line it applies to.
class Editor {
public:
  Editor(std::mt19937_64& random, const std::vector<ListedInstruction>& original)
      : FRandom(random), FOriginal(original) {}

  // One to four edits of any kind.
  void Edit(Scenario& s) {
    const int edits = 1 + static_cast<int>(Below(4));
    for (int k = 0; k < edits && !s.lines.empty(); ++k) {
      const std::size_t at = Below(s.lines.size());
      switch (Below(7)) {
      case 0:
        InsertAt(s, at, SomeLine());
        break;
      case 1:
        DeleteAt(s, at);
        break;
      case 2:
        Replace(s.lines[at]);
        s.what += " replace@" + std::to_string(at);
        break;
      case 3:
        RetargetFrom(s, at);
        break;
      case 4:
        DuplicateAt(s, at);
        break;
      case 5:
        SwapAt(s, at, Below(s.lines.size()));
        break;
      default:
        RewriteAt(s, at, 3);
        break;
      }
    }
  }

  // A line seen elsewhere in the code, no branch.
  bool Insert(Scenario& s) {
    const std::size_t at = Below(s.lines.size() + 1);
    return InsertAt(s, at, SomeLine());
  }
  bool InsertText(Scenario& s, const std::string& text) {
    return InsertAt(s, Below(s.lines.size() + 1), text);
  }
  bool Delete(Scenario& s) { return DeleteAt(s, Below(s.lines.size())); }
  bool Replace(Scenario& s) {
    const std::size_t at = Below(s.lines.size());
    s.what += " replace@" + std::to_string(at);
    return Replace(s.lines[at]);
  }
  bool Retarget(Scenario& s) { return RetargetFrom(s, Below(s.lines.size())); }
  bool Duplicate(Scenario& s) { return DuplicateAt(s, Below(s.lines.size())); }
  bool Swap(Scenario& s) {
    const std::size_t at = Below(s.lines.size());
    return SwapAt(s, at, Below(s.lines.size()));
  }
  // `count` lines in a row rewritten in place, from a random line.
  bool Rewrite(Scenario& s, std::size_t count) {
    const std::size_t room = s.lines.size() > count ? s.lines.size() - count : 0;
    return RewriteAt(s, Below(room + 1), count);
  }

  // The immediate of a line that is no branch changed a little; the new
  // line lists as written.
  bool ChangeImmediate(Scenario& s) {
    return ChangeSomeLine(s, "immediate", [&](const std::string& text) -> std::string {
      const std::size_t comma = text.rfind(", ");
      const std::size_t start = comma == std::string::npos ? text.find("  ") + 2 : comma + 2;
      if (start >= text.size() || text[start] < '0' || text[start] > '9' ||
          text.find('[', start) != std::string::npos) {
        return {};
      }
      std::size_t end = 0;
      const std::uint64_t value = std::stoull(text.substr(start), &end, 0);
      if (start + end != text.size()) {
        return {};
      }
      const std::uint64_t delta = 1 + Below(16);
      const std::uint64_t changed = Below(2) == 0 && value >= delta ? value - delta : value + delta;
      return text.substr(0, start) + ListedNumber(changed);
    });
  }

  // A 32-bit general register of a line that is no branch changed to
  // another one; the new line lists as written.
  bool ChangeRegister(Scenario& s) {
    static const std::vector<std::string> kRegisters = {"eax", "ecx", "edx", "ebx",
                                                        "ebp", "esi", "edi"};
    return ChangeSomeLine(s, "register", [&](const std::string& text) -> std::string {
      std::vector<std::size_t> found;
      for (const std::string& name : kRegisters) {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + 1)) {
          const bool alone =
              (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
              (at + 3 == text.size() || !std::isalnum(static_cast<unsigned char>(text[at + 3])));
          if (alone && at > text.find("  ")) {
            found.push_back(at);
          }
        }
      }
      if (found.empty()) {
        return {};
      }
      const std::size_t at = found[Below(found.size())];
      std::string other;
      do {
        other = kRegisters[Below(kRegisters.size())];
      } while (other == text.substr(at, 3));
      return text.substr(0, at) + other + text.substr(at + 3);
    });
  }

  // A number in [0, n).
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(FRandom);
  }

  bool InsertAt(Scenario& s, std::size_t at, const std::string& text) {
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), {text, -1});
    s.what += " insert@" + std::to_string(at);
    return true;
  }

  bool DeleteAt(Scenario& s, std::size_t at) {
    s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(at));
    s.what += " delete@" + std::to_string(at);
    return true;
  }

  // A non-branch line seen elsewhere in the code (a nop in code of
  // branches only).
  std::string SomeLine() {
    const auto plain = [](const ListedInstruction& i) {
      return !i.relativeBranch && !i.text.starts_with(".byte");
    };
    if (std::none_of(FOriginal.begin(), FOriginal.end(), plain)) {
      return "nop  ";
    }
    for (;;) {
      const ListedInstruction& instruction = FOriginal[Below(FOriginal.size())];
      if (plain(instruction)) {
        return instruction.text;
      }
    }
  }

private:
  // A branch (from `at` on) sent to another original instruction.
  bool RetargetFrom(Scenario& s, std::size_t at) {
    const std::size_t branch = FindBranch(s, at);
    if (branch == SIZE_MAX) {
      return false;
    }
    const int to = static_cast<int>(Below(FOriginal.size()));
    const std::string& text = s.lines[branch].text;
    s.lines[branch].text =
        text.substr(0, text.rfind(' ') + 1) + ListedNumber(FOriginal[to].address & 0xFFFFFFFFu);
    s.lines[branch].edited = true;
    s.what += " retarget@" + std::to_string(branch);
    return true;
  }

  // The same line once more, next to it.
  bool DuplicateAt(Scenario& s, std::size_t at) {
    Line copy = s.lines[at];
    copy.from = -1;
    copy.edited = false;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, copy);
    s.what += " duplicate@" + std::to_string(at);
    return true;
  }

  bool SwapAt(Scenario& s, std::size_t at, std::size_t other) {
    std::swap(s.lines[at], s.lines[other]);
    s.what += " swap@" + std::to_string(at) + "," + std::to_string(other);
    return true;
  }

  bool RewriteAt(Scenario& s, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < s.lines.size() && i < at + count; ++i) {
      Replace(s.lines[i]);
    }
    s.what += " rewrite" + std::to_string(count) + "@" + std::to_string(at);
    return true;
  }

  // A line's text replaced by another line of the code (the same text is
  // no edit).
  bool Replace(Line& line) {
    const std::string text = SomeLine();
    if (text == line.text) {
      return false;
    }
    line.text = text;
    line.edited = true;
    return true;
  }

  // One original line that is no branch, from a random one on, changed by
  // `change` (empty: it does not apply) to a line that lists as written.
  template <typename Change> bool ChangeSomeLine(Scenario& s, const char* what, Change change) {
    const std::size_t first = Below(s.lines.size());
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
      const std::size_t i = (first + k) % s.lines.size();
      Line& line = s.lines[i];
      if (line.from < 0 || line.edited || WrittenTarget(line.text)) {
        continue;
      }
      for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string text = change(line.text);
        if (text.empty()) {
          break;
        }
        const std::uint64_t address = s.original[static_cast<std::size_t>(line.from)].address;
        if (text != line.text && AssembleLineBack(text, address) == LineOutcome::SameText) {
          line.text = text;
          line.edited = true;
          s.what += std::string(" ") + what + "@" + std::to_string(i);
          return true;
        }
      }
    }
    return false;
  }

  static std::size_t FindBranch(const Scenario& s, std::size_t from) {
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
      const std::size_t i = (from + k) % s.lines.size();
      const Line& line = s.lines[i];
      if (line.from >= 0 && !line.edited && WrittenTarget(line.text) &&
          !line.text.starts_with("loop") && !line.text.starts_with("jecxz")) {
        return i; // loop and jecxz reach too little for most targets
      }
    }
    return SIZE_MAX;
  }

  std::mt19937_64& FRandom;
  const std::vector<ListedInstruction>& FOriginal;
};

} // namespace bytesetasm::testing
