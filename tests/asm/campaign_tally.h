// What the campaigns over real code share: the libraries they read, their
// seed and size from the environment, and the count of outcomes per kind of
// scenario, printed as one table.
#pragma once

#include "tests/asm/edit_check.h"
#include "tests/support/elf32_functions.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bytesetasm::testing {

inline std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0' ? fallback : std::strtoull(value, nullptr, 0);
}

inline bool Switched(const char* name) {
  return FromEnvironment(name, 0) != 0;
}

// BINDING_CAMPAIGN_SEED replaces a campaign's fixed seed;
// BINDING_CAMPAIGN_SCALE multiplies its number of scenarios;
// BINDING_CAMPAIGN_REASONS=1 prints the errors of the refused ones, counted.
inline std::uint64_t CampaignSeed(std::uint64_t fixed) {
  return FromEnvironment("BINDING_CAMPAIGN_SEED", fixed);
}
inline std::uint64_t CampaignScenarios(std::uint64_t byDefault) {
  return byDefault * FromEnvironment("BINDING_CAMPAIGN_SCALE", 1);
}

struct Library {
  std::string name;
  std::string path;
  CodeSection text;
};

// Those of Debian's 32-bit libraries that are installed.
inline std::vector<Library> Libraries(const std::vector<std::string>& names) {
  std::vector<Library> found;
  for (const std::string& name : names) {
    const std::string path = FindLib32(name);
    if (const auto text = path.empty() ? std::nullopt : ReadElf32Section(path, ".text")) {
      found.push_back({name, path, *text});
    }
  }
  return found;
}

// Listed code with nothing that is no instruction: such bytes run into
// their neighbours when listed again after an edit.
inline bool AllInstructions(const std::vector<ListedInstruction>& listed) {
  return std::none_of(listed.begin(), listed.end(),
                      [](const ListedInstruction& i) { return i.text.starts_with(".byte"); });
}

struct LibraryFunction {
  std::string library;
  Function function;
};

// The exported functions of `libraries` of `minSize` bytes to `maxSize`
// that list as instructions only.
inline std::vector<LibraryFunction> FunctionsOf(const std::vector<Library>& libraries,
                                                std::size_t minSize, std::size_t maxSize) {
  std::vector<LibraryFunction> functions;
  for (const Library& library : libraries) {
    for (Function& function : ReadElf32Functions(library.path, library.text)) {
      if (function.bytes.size() >= minSize && function.bytes.size() <= maxSize &&
          AllInstructions(Listed(function.bytes, function.address))) {
        functions.push_back({library.name, std::move(function)});
      }
    }
  }
  return functions;
}

// The exported functions of 12 to 1,500 bytes of Debian's 32-bit libraries
// the campaigns over whole functions take; empty where none is installed.
inline std::vector<LibraryFunction> CampaignFunctions() {
  return FunctionsOf(
      Libraries({"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux.so.2"}), 12,
      1500);
}

// Outcomes counted per kind; the first few wrong ones kept to be shown.
class Tally {
public:
  struct Counts {
    int exact = 0;
    int warned = 0;
    int equivalent = 0; // other encodings of the same instructions
    int refused = 0;
    int refusedOriginal = 0; // of `refused`: the original found not to belong
    int wrong = 0;
    int skipped = 0; // no code found that the kind of scenario applies to
    int Total() const { return exact + warned + equivalent + refused + wrong; }
    Counts& operator+=(const Counts& other) {
      exact += other.exact;
      warned += other.warned;
      equivalent += other.equivalent;
      refused += other.refused;
      refusedOriginal += other.refusedOriginal;
      wrong += other.wrong;
      skipped += other.skipped;
      return *this;
    }
  };

  void Skip(const std::string& kind) { ++FCounts[kind].skipped; }

  void Add(const std::string& kind, const Verdict& verdict, const std::string& scenario) {
    Counts& counts = FCounts[kind];
    switch (verdict.outcome) {
    case Outcome::Exact:
      ++counts.exact;
      break;
    case Outcome::Warned:
      ++counts.warned;
      break;
    case Outcome::Equivalent:
      ++counts.equivalent;
      break;
    case Outcome::Refused:
      ++counts.refused;
      counts.refusedOriginal += verdict.originalRefused ? 1 : 0;
      ++FReasons[kind][Shape(verdict.why)];
      break;
    case Outcome::Wrong:
      ++counts.wrong;
      if (FWrong.size() < 10) {
        FWrong.push_back(kind + ", " + scenario + ": " + verdict.why);
      }
      break;
    }
  }

  const Counts& Of(const std::string& kind) { return FCounts[kind]; }
  const std::map<std::string, Counts>& All() const { return FCounts; }
  const std::vector<std::string>& FirstWrong() const { return FWrong; }

  void Print(const std::string& campaign) const {
    std::printf("%s\n  %-22s %7s %7s %10s %7s %10s %7s %8s\n", campaign.c_str(), "kind", "exact",
                "warned", "equivalent", "refused", "(original)", "wrong", "skipped");
    for (const auto& [kind, c] : FCounts) {
      std::printf("  %-22s %7d %7d %10d %7d %10d %7d %8d\n", kind.c_str(), c.exact, c.warned,
                  c.equivalent, c.refused, c.refusedOriginal, c.wrong, c.skipped);
    }
    for (const std::string& wrong : FWrong) {
      std::printf("  wrong: %s\n", wrong.c_str());
    }
    if (Switched("BINDING_CAMPAIGN_REASONS")) {
      for (const auto& [kind, reasons] : FReasons) {
        for (const auto& [reason, count] : reasons) {
          std::printf("  refused, %s, %d: %s\n", kind.c_str(), count, reason.c_str());
        }
      }
    }
  }

private:
  // An error message with its numbers left out, to count errors alike.
  static std::string Shape(const std::string& message) {
    std::string shape;
    for (std::size_t i = 0; i < message.size(); ++i) {
      if (std::isxdigit(static_cast<unsigned char>(message[i])) &&
          (i == 0 || !std::isalpha(static_cast<unsigned char>(message[i - 1])))) {
        std::size_t end = i;
        while (end < message.size() && (std::isalnum(static_cast<unsigned char>(message[end])))) {
          ++end;
        }
        const std::string word = message.substr(i, end - i);
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
          shape += '#';
          i = end - 1;
          continue;
        }
      }
      if (message[i] == '\n') {
        break; // the line itself follows
      }
      shape += message[i];
    }
    return shape;
  }

  std::map<std::string, Counts> FCounts;
  std::map<std::string, std::map<std::string, int>> FReasons;
  std::vector<std::string> FWrong;
};

// Every kind without a wrong outcome.
inline void ExpectNoneWrong(const Tally& tally) {
  for (const auto& [kind, counts] : tally.All()) {
    EXPECT_EQ(counts.wrong, 0) << kind << ": assembled to other bytes than the text means, untold";
  }
}

} // namespace bytesetasm::testing
