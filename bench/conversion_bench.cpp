// The byte-set conversion against the limit the library allows: 1 MiB of real
// 32-bit code (the .text of Debian's i386 libc) written as a byte-set literal,
// converted by the program, and decoded by a plain cs_disasm_iter loop that
// formats the same lines. Prints both rates and their ratio.
#include "bench/fastest_run.h"
#include "core/byte_set_reader.h"
#include "core/conversion.h"
#include "tests/support/elf32_text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kCodeSize = 1 << 20;

struct Input {
  std::vector<std::uint8_t> code;
  std::string literal;
  std::size_t instructions = 0;
};

const Input& TheInput() {
  static const Input input = [] {
    Input in;
    const std::string path = bytesetasm::testing::FindLib32("libc.so.6");
    auto section = bytesetasm::testing::ReadElf32Section(path);
    if (!section || section->bytes.size() < kCodeSize) {
      std::fprintf(stderr, "need the .text of a 32-bit libc (package libc6-i386)\n");
      std::exit(1);
    }
    in.code.assign(section->bytes.begin(), section->bytes.begin() + kCodeSize);
    in.literal = "{ ";
    for (std::size_t i = 0; i < in.code.size(); ++i) {
      in.literal += std::to_string(in.code[i]);
      in.literal += i + 1 < in.code.size() ? ", " : " }\r\n";
    }
    std::string listing;
    bytesetasm::AppendListing(in.code, listing);
    for (char c : listing) {
      in.instructions += c == '\n';
    }
    return in;
  }();
  return input;
}

void SetInstructionRate(benchmark::State& state) {
  state.counters["insn/s"] = benchmark::Counter(static_cast<double>(TheInput().instructions) *
                                                    static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// The whole conversion: text reading, the disassembler object, the lines.
void BM_Conversion(benchmark::State& state) {
  const Input& in = TheInput();
  std::string listing;
  for (auto _ : state) {
    listing.clear();
    bytesetasm::ConvertByteSetToAssembly(in.literal, listing);
    benchmark::DoNotOptimize(listing.data());
  }
  SetInstructionRate(state);
}

// The library alone over the same bytes, with the same lines. Both loops reuse
// their listing's memory, so that neither pays for fresh pages.
void BM_PlainLoop(benchmark::State& state) {
  const Input& in = TheInput();
  std::string listing;
  for (auto _ : state) {
    csh handle = 0;
    cs_open(CS_ARCH_X86, CS_MODE_32, &handle);
    cs_option(handle, CS_OPT_SKIPDATA, CS_OPT_ON);
    cs_insn* insn = cs_malloc(handle);
    const std::uint8_t* code = in.code.data();
    std::size_t size = in.code.size();
    std::uint64_t address = 0;
    listing.clear();
    while (cs_disasm_iter(handle, &code, &size, &address, insn)) {
      listing += insn->mnemonic;
      listing += "  ";
      listing += insn->op_str;
      listing += '\n';
    }
    benchmark::DoNotOptimize(listing.data());
    cs_free(insn, 1);
    cs_close(&handle);
  }
  SetInstructionRate(state);
}

// The disassembler object and the lines, over bytes already read: the cost of
// the object alone against the plain loop.
void BM_ListingOnly(benchmark::State& state) {
  const Input& in = TheInput();
  std::string listing;
  for (auto _ : state) {
    listing.clear();
    bytesetasm::AppendListing(in.code, listing);
    benchmark::DoNotOptimize(listing.data());
  }
  SetInstructionRate(state);
}
BENCHMARK(BM_ListingOnly)->Apply(bytesetasm::bench::FastestOfRepetitions);

// Text reading alone: literal to bytes.
void BM_TextReading(benchmark::State& state) {
  const Input& in = TheInput();
  for (auto _ : state) {
    auto bytes = bytesetasm::ReadByteSet(in.literal);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(in.literal.size()) * state.iterations());
}

BENCHMARK(BM_PlainLoop)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_Conversion)->Apply(bytesetasm::bench::FastestOfRepetitions);
BENCHMARK(BM_TextReading)->Apply(bytesetasm::bench::FastestOfRepetitions);

} // namespace

int main(int argc, char** argv) {
  bytesetasm::bench::InitializeInterleaved(argc, argv);
  const Input& in = TheInput();
  std::printf("input: %zu bytes of code, %zu instructions, literal of %zu bytes\n", in.code.size(),
              in.instructions, in.literal.size());
  bytesetasm::bench::FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double plain = reporter.Seconds("BM_PlainLoop");
  const double listing = reporter.Seconds("BM_ListingOnly");
  const double conversion = reporter.Seconds("BM_Conversion");
  const double reading = reporter.Seconds("BM_TextReading");
  if (plain > 0 && conversion > 0 && listing > 0) {
    std::printf("plain loop: %.0f insn/s, conversion: %.0f insn/s, conversion/plain time: %.3f "
                "(object alone: %.3f)\n",
                in.instructions / plain, in.instructions / conversion, conversion / plain,
                listing / plain);
  }
  if (reading > 0) {
    std::printf("text reading: %.0f MB/s\n", in.literal.size() / reading / 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
