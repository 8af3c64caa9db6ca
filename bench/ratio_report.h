// Collects the results of a benchmark run and prints, after the usual table,
// one line per comparison: the ratio of two results and whether it meets its
// goal. Each benchmark program registers its comparisons and calls run().
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A ratio meets its goal when it lies in [low, high]. A comparison with no
// goal is printed for information, as an INFO line instead of a RATIO line.
struct Comparison {
  std::string label;      // what is compared, printed first
  std::string numerator;  // benchmark names with their arguments: "BM_x/100"
  std::string denominator;
  std::string counter;  // empty: seconds per iteration; else a user counter
  double low;
  double high;
  std::string goal;  // the goal in words; empty: no goal
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the output is read in logs as often as on a terminal.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With --benchmark_repetitions the median stands for the benchmark;
      // otherwise its one run does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || run.iterations == 0) continue;
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // The function and its arguments, without the time and repetition
      // settings Google Benchmark appends: "BM_blank_line/1000000".
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      Result& r = results_[name];
      if (r.from_median && !median) continue;
      r.from_median = median;
      r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [counter_name, counter] : run.counters)
        r.counters[counter_name] = counter.value;
    }
  }

  // Prints every comparison; returns the number of comparisons that could not
  // be computed (a benchmark missing or failed).
  int print(const std::vector<Comparison>& comparisons) const {
    int missing = 0;
    for (const Comparison& c : comparisons) {
      double num = 0;
      double den = 0;
      if (!value(c.numerator, c.counter, num) || !value(c.denominator, c.counter, den) ||
          den <= 0) {
        std::printf("%s %-58s   n/a   (%s or %s missing or failed)\n",
                    c.goal.empty() ? "INFO " : "RATIO", c.label.c_str(), c.numerator.c_str(),
                    c.denominator.c_str());
        ++missing;
        continue;
      }
      const double ratio = num / den;
      if (c.goal.empty()) {
        std::printf("INFO  %-58s %7.3f  (no goal)\n", c.label.c_str(), ratio);
        continue;
      }
      const bool met = ratio >= c.low && ratio <= c.high;
      std::printf("RATIO %-58s %7.3f  goal %s: %s\n", c.label.c_str(), ratio, c.goal.c_str(),
                  met ? "MET" : "NOT MET");
    }
    std::fflush(stdout);
    return missing;
  }

 private:
  struct Result {
    bool from_median = false;
    double seconds = 0;
    std::map<std::string, double> counters;
  };

  bool value(const std::string& name, const std::string& counter, double& out) const {
    auto it = results_.find(name);
    if (it == results_.end()) return false;
    if (counter.empty()) {
      out = it->second.seconds;
      return true;
    }
    auto c = it->second.counters.find(counter);
    if (c == it->second.counters.end()) return false;
    out = c->second;
    return true;
  }

  std::map<std::string, Result> results_;
};

// Runs the registered benchmarks and prints the comparisons. The exit status
// is 0 whether goals are met or not; only a benchmark that could not run
// makes it non-zero.
inline int run(int argc, char** argv, const std::vector<Comparison>& comparisons) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.print(comparisons) == 0 ? 0 : 1;
}

}  // namespace bench
