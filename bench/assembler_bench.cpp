// The assembler over real code: the listing of the first 1 MiB of the .text
// of Debian's i386 libstdc++ (package lib32stdc++6), about 300,000 lines,
// assembled whole with every instruction checked by decoding it again, and
// assembled with its original (the bytes it was listed from), which keeps
// the lines' original bytes, unedited and with 10,000 scattered edits, and
// the byte-set literal pasted as the text by mistake. The disassembly of the same
// bytes into the same listing is the baseline measured in the same run; both assembly rates are
// also given as ratios to it.
#include "asm/assembler.h"
#include "bench/fastest_run.h"
#include "core/byte_set_format.h"
#include "core/conversion.h"
#include "tests/support/elf32_text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kCodeSize = 1 << 20;

struct Input {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> code;
  std::string listing;
  double lines = 0;
  // The listing with kEdits scattered edits: every 30th line that is no
  // branch in turn gets a line inserted in front or is replaced by another
  // instruction.
  std::string edited;
};

constexpr std::size_t kEdits = 10000;

std::string Edited(const std::string& listing) {
  std::string edited;
  edited.reserve(listing.size() + kEdits * 8);
  std::size_t start = 0;
  std::size_t line = 0;
  std::size_t edits = 0;
  while (start < listing.size()) {
    const std::size_t end = listing.find('\n', start) + 1;
    const std::string_view text(listing.data() + start, end - start);
    if (line % 30 == 29 && edits < kEdits && !text.starts_with("j") && !text.starts_with("call")) {
      if (edits++ % 2 == 0) {
        edited += "mov  dword ptr [ebx + 0x12345678], 0x12345678\n";
        edited += text;
      } else {
        edited += "add  eax, 0x4d2\n";
      }
    } else {
      edited += text;
    }
    start = end;
    ++line;
  }
  return edited;
}

const Input& TheInput() {
  static const Input input = [] {
    Input in;
    const auto section =
        bytesetasm::testing::ReadElf32Section(bytesetasm::testing::FindLib32("libstdc++.so.6"));
    if (!section || section->bytes.size() < kCodeSize) {
      std::fprintf(stderr, "need the .text of a 32-bit libstdc++ (package lib32stdc++6)\n");
      std::exit(1);
    }
    in.address = section->address;
    in.code.assign(section->bytes.begin(), section->bytes.begin() + kCodeSize);
    bytesetasm::ListingOptions options;
    options.address = in.address;
    bytesetasm::AppendListing(in.code, in.listing, options);
    for (const char c : in.listing) {
      in.lines += c == '\n' ? 1 : 0;
    }
    in.edited = Edited(in.listing);
    return in;
  }();
  return input;
}

void SetLineRate(benchmark::State& state) {
  state.counters["lines/s"] = benchmark::Counter(
      TheInput().lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline: the same bytes listed by the conversion core.
void BM_Disassemble(benchmark::State& state) {
  const Input& in = TheInput();
  bytesetasm::ListingOptions options;
  options.address = in.address;
  std::string listing;
  listing.reserve(in.listing.size());
  for (auto _ : state) {
    listing.clear();
    bytesetasm::AppendListing(in.code, listing, options);
    benchmark::DoNotOptimize(listing.data());
  }
  SetLineRate(state);
}

// The whole listing assembled, every instruction checked.
void BM_Assemble(benchmark::State& state) {
  const Input& in = TheInput();
  for (auto _ : state) {
    const bytesetasm::assembler::AssemblyResult result =
        bytesetasm::assembler::Assemble(in.listing, in.address);
    if (result.error) {
      state.SkipWithError(bytesetasm::assembler::EnglishMessage(*result.error).c_str());
      return;
    }
    benchmark::DoNotOptimize(result.bytes.data());
  }
  SetLineRate(state);
}

// The input's address, and its code as the original.
bytesetasm::assembler::AssemblyOptions WithOriginal() {
  const Input& in = TheInput();
  bytesetasm::assembler::AssemblyOptions options;
  options.address = in.address;
  options.original = in.code;
  return options;
}

// `text` assembled with the original.
void AssembleWithOriginal(benchmark::State& state, const std::string& text) {
  const bytesetasm::assembler::AssemblyOptions options = WithOriginal();
  for (auto _ : state) {
    const bytesetasm::assembler::AssemblyResult result =
        bytesetasm::assembler::Assemble(text, options);
    if (result.error) {
      state.SkipWithError(bytesetasm::assembler::EnglishMessage(*result.error).c_str());
      return;
    }
    benchmark::DoNotOptimize(result.bytes.data());
  }
  SetLineRate(state);
}

// The whole listing assembled with its original: every line is kept.
void BM_AssembleWithOriginal(benchmark::State& state) {
  AssembleWithOriginal(state, TheInput().listing);
}

// The same with kEdits scattered edits: branches across them follow.
void BM_AssembleEditedWithOriginal(benchmark::State& state) {
  AssembleWithOriginal(state, TheInput().edited);
}

// The byte-set literal of the same code pasted as the text (one line of
// 4.6 MB), with the original: refused at its first character, as fast as
// the listing is made from the original.
void BM_LiteralAsTextWithOriginal(benchmark::State& state) {
  static const std::string literal = bytesetasm::FormatByteSet(TheInput().code);
  const bytesetasm::assembler::AssemblyOptions options = WithOriginal();
  for (auto _ : state) {
    const bytesetasm::assembler::AssemblyResult result =
        bytesetasm::assembler::Assemble(literal, options);
    if (!result.error) {
      state.SkipWithError("a byte-set literal assembled");
      return;
    }
    benchmark::DoNotOptimize(result.error->line);
  }
}

BENCHMARK(BM_Disassemble)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_Assemble)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_AssembleWithOriginal)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_AssembleEditedWithOriginal)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_LiteralAsTextWithOriginal)->Apply(bytesetasm::bench::FastestOfRepetitions);

} // namespace

int main(int argc, char** argv) {
  bytesetasm::bench::InitializeInterleaved(argc, argv);
  const Input& in = TheInput();
  std::printf("input: %zu bytes of code, %.0f listing lines\n", in.code.size(), in.lines);
  bytesetasm::bench::FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double disassembly = reporter.Seconds("BM_Disassemble");
  const double assembly = reporter.Seconds("BM_Assemble");
  const double withOriginal = reporter.Seconds("BM_AssembleWithOriginal");
  const double edited = reporter.Seconds("BM_AssembleEditedWithOriginal");
  if (disassembly > 0 && assembly > 0 && withOriginal > 0) {
    std::printf("disassembly: %.0f lines/s, assembly: %.0f lines/s (rate %.3f of disassembly), "
                "assembly with the original: %.0f lines/s (rate %.3f of disassembly)\n",
                in.lines / disassembly, in.lines / assembly, disassembly / assembly,
                in.lines / withOriginal, disassembly / withOriginal);
  }
  if (withOriginal > 0 && edited > 0) {
    std::printf("with the original and %zu edits: %.3f times the time of the unedited listing\n",
                kEdits, edited / withOriginal);
  }
  if (const double literal = reporter.Seconds("BM_LiteralAsTextWithOriginal");
      disassembly > 0 && literal > 0) {
    std::printf("the byte-set literal as the text, with the original: refused in %.3f times the "
                "time of the disassembly\n",
                literal / disassembly);
  }
  benchmark::Shutdown();
  return 0;
}
