// The window's click against the conversion it runs: real 32-bit code (the
// .text of Debian's i386 libc) written as a byte-set literal in the upper area
// of a shown window (offscreen), one click on "字节集转汇编" until the lower
// area is painted, against ConvertByteSetToAssembly of the same text alone.
// Both are timed in the same loop, one after the other, so the ratio holds
// on a busy machine; counters: core_ms, click_ms (fastest iteration of each)
// and click/core.
#include "app/qt/application.h"
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"
#include "core/conversion.h"
#include "tests/support/elf32_text.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string ByteSetLiteral(const std::vector<std::uint8_t>& code, std::size_t size) {
  std::string literal = "{ ";
  for (std::size_t i = 0; i < size; ++i) {
    literal += std::to_string(code[i]);
    literal += i + 1 < size ? ", " : " }\r\n";
  }
  return literal;
}

const std::vector<std::uint8_t>& Code() {
  static const std::vector<std::uint8_t> code = [] {
    const auto section =
        bytesetasm::testing::ReadElf32Section(bytesetasm::testing::FindLib32("libc.so.6"));
    if (!section || section->bytes.size() < (1u << 20)) {
      std::fprintf(stderr, "need the .text of a 32-bit libc (package libc6-i386)\n");
      std::exit(1);
    }
    return section->bytes;
  }();
  return code;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ClickAgainstCore(benchmark::State& state) {
  const std::string literal = ByteSetLiteral(Code(), static_cast<std::size_t>(state.range(0)));
  bytesetasm::TForm1 form;
  form.cxMemo1->Lines().SetText(QString::fromStdString(literal));
  form.show();
  QCoreApplication::processEvents();

  double coreMs = std::numeric_limits<double>::infinity();
  double clickMs = std::numeric_limits<double>::infinity();
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QByteArray text = form.cxMemo1->Lines().Text().toUtf8();
    std::string listing;
    const Clock::time_point coreStart = Clock::now();
    bytesetasm::ConvertByteSetToAssembly(std::string_view(text.constData(), text.size()), listing,
                                         {.lineEnd = "\r\n"});
    coreMs = std::min(coreMs, Milliseconds(Clock::now() - coreStart));
    benchmark::DoNotOptimize(listing.data());
    state.ResumeTiming();

    const Clock::time_point clickStart = Clock::now();
    form.scButton1->click();
    QCoreApplication::processEvents();
    clickMs = std::min(clickMs, Milliseconds(Clock::now() - clickStart));
    lines = static_cast<std::size_t>(form.cxMemo2->blockCount() - 1);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["core_ms"] = coreMs;
  state.counters["click_ms"] = clickMs;
  state.counters["click/core"] = clickMs / coreMs;
}

BENCHMARK(BM_ClickAgainstCore)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bytesetasm::TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
