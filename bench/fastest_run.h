// Benchmarks that compare two ways of doing the same work in one run. The
// machine may be shared with builds, so each benchmark repeats, interleaved at
// random with the others, and the fastest repetition counts.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bytesetasm::bench {

inline double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// For BENCHMARK(...)->Apply(FastestOfRepetitions): twenty short repetitions and
// the "min" statistic the reporter reads.
inline void FastestOfRepetitions(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->MinTime(0.2)
      ->Repetitions(20)
      ->ComputeStatistics("min", Fastest);
}

// Prints as the console does and keeps each benchmark's fastest time per
// iteration, by function name.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        seconds_[run.run_name.function_name] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of the fastest repetition; 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }

private:
  std::map<std::string, double> seconds_;
};

// benchmark::Initialize with random interleaving and aggregates only, ahead
// of the command line's own options.
inline void InitializeInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave, aggregates});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

} // namespace bytesetasm::bench
