// The exponent field of width 12 with 6 digits against snprintf("%12.5E"),
// which shows the same six significant digits, over the same million values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "ratio_report.h"
#include "text/format.h"

namespace {

constexpr std::size_t kValues = 1'000'000;

// Values like the program's: both signs, magnitudes spread evenly on a log
// scale from 1E-6 to 1E6, some whole numbers and zeros among them.
const std::vector<float>& values() {
  static const std::vector<float> v = [] {
    std::vector<float> out;
    out.reserve(kValues);
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> exponent(-6.0, 6.0);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> whole(-1000, 1000);
    for (std::size_t i = 0; i < kValues; ++i) {
      const int k = kind(gen);
      float x;
      if (k == 0) {
        x = 0.0f;
      } else if (k < 4) {
        x = static_cast<float>(whole(gen));
      } else {
        x = static_cast<float>(std::pow(10.0, exponent(gen)));
        if (k % 2 == 0) x = -x;
      }
      out.push_back(x);
    }
    return out;
  }();
  return v;
}

// Both forms must show the same sign, digits and power of ten for every value,
// or the comparison would not be between equal work: "-.123456E+03" is
// "-1.23456E+02".
bool same_number(float x) {
  char ours[13] = {};
  text::format_exponent(x, 12, 6, ours);
  char theirs[32];
  const int n = std::snprintf(theirs, sizeof theirs, "%12.5E", static_cast<double>(x));
  if (n != 12 || ours[8] != 'E' || theirs[8] != 'E') return false;
  if ((ours[0] == '-') != (theirs[0] == '-')) return false;
  if (ours[2] != theirs[1] || std::memcmp(ours + 3, theirs + 3, 5) != 0) return false;
  const int e_ours = std::atoi(ours + 9);
  const int e_theirs = std::atoi(theirs + 9);
  return x == 0.0f ? e_ours == e_theirs : e_ours == e_theirs + 1;
}

void BM_exponent_12_6(benchmark::State& state) {
  const std::vector<float>& v = values();
  char out[12];
  for (auto _ : state) {
    for (float x : v) {
      text::format_exponent(x, 12, 6, out);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

void BM_snprintf_12_5E(benchmark::State& state) {
  const std::vector<float>& v = values();
  char out[13];
  for (auto _ : state) {
    for (float x : v) {
      std::snprintf(out, sizeof out, "%12.5E", static_cast<double>(x));
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

BENCHMARK(BM_exponent_12_6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snprintf_12_5E)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::size_t differ = 0;
  for (float x : values()) differ += same_number(x) ? 0 : 1;
  std::printf("exponent 12.6 and %%12.5E: %zu of %zu values show different numbers\n", differ,
              values().size());
  return bench::run(argc, argv,
                    {{"exponent 12.6 / snprintf %12.5E (1M values)", "BM_exponent_12_6",
                      "BM_snprintf_12_5E", "", 0.0, 1.0, "<= 1.0 (at least as fast)"}});
}
