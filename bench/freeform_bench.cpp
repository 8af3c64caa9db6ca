// The free-form reader against std::from_chars alone over the same tokens,
// and the reader on one line of 1 MB and of 100 MB of blanks before a value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ratio_report.h"
#include "text/freeform.h"
#include "text/linesource.h"

namespace {

constexpr std::size_t kLines = 333'334;  // three values a line: about a million tokens

// Lines of three values in the forms people type and the program saves:
// whole numbers, decimals, exponents, both signs. Every token is also valid
// for std::from_chars.
struct Tokens {
  std::string text;
  std::vector<std::string_view> tokens;
};

const Tokens& tokens() {
  static const Tokens t = [] {
    Tokens out;
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> whole(-500, 500);
    std::uniform_int_distribution<int> frac(0, 99999);
    std::uniform_int_distribution<int> exp(-12, 12);
    char buf[64];
    std::vector<std::size_t> starts;
    std::vector<std::size_t> sizes;
    for (std::size_t line = 0; line < kLines; ++line) {
      for (int k = 0; k < 3; ++k) {
        int n = 0;
        switch (kind(gen)) {
          case 0:
            n = std::snprintf(buf, sizeof buf, "%d", whole(gen));
            break;
          case 1:
            n = std::snprintf(buf, sizeof buf, "%d.%05d", whole(gen), frac(gen));
            break;
          case 2:
            n = std::snprintf(buf, sizeof buf, "%d.%dE%d", whole(gen), frac(gen), exp(gen));
            break;
          default:
            n = std::snprintf(buf, sizeof buf, "   %.7f    ", whole(gen) + frac(gen) * 1e-5);
            break;
        }
        if (k != 0) out.text += ' ';
        // The token itself, without the blanks a saved field carries.
        std::string_view field(buf, static_cast<std::size_t>(n));
        const std::size_t lead = field.find_first_not_of(' ');
        const std::size_t tail = field.find_last_not_of(' ');
        starts.push_back(out.text.size() + lead);
        sizes.push_back(tail - lead + 1);
        out.text.append(field);
      }
      out.text += "\r\n";
    }
    for (std::size_t i = 0; i < starts.size(); ++i)
      out.tokens.emplace_back(out.text.data() + starts[i], sizes[i]);
    return out;
  }();
  return t;
}

// Reads the whole text with three-target statements; the values read go to
// `sink` (three per statement), or are only consumed when sink is null.
std::size_t read_all(const std::string& text, float* sink) {
  text::MemoryStream stream(text);
  static text::LineSource source;
  source.reset(&stream);
  float a = 0;
  float b = 0;
  float c = 0;
  const text::Target targets[] = {text::target(a), text::target(b), text::target(c)};
  std::size_t statements = 0;
  while (text::read_values(source, targets) == text::ReadStatus::Ok) {
    if (sink != nullptr) {
      sink[3 * statements] = a;
      sink[3 * statements + 1] = b;
      sink[3 * statements + 2] = c;
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    ++statements;
  }
  return statements;
}

void BM_freeform_reader(benchmark::State& state) {
  const Tokens& t = tokens();
  for (auto _ : state) {
    const std::size_t statements = read_all(t.text, nullptr);
    if (statements != kLines) {
      state.SkipWithError("the reader stopped early");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.tokens.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.text.size()));
}

void BM_from_chars(benchmark::State& state) {
  const Tokens& t = tokens();
  for (auto _ : state) {
    for (std::string_view tok : t.tokens) {
      float x = 0;
      std::from_chars(tok.data(), tok.data() + tok.size(), x);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.tokens.size()));
}

// `blanks` blanks and then "7.5" on one line, made as it is read: the source
// never holds the line, so only the reader's own work grows with it.
class BlankLine final : public text::ByteStream {
 public:
  explicit BlankLine(std::size_t blanks) : left_(blanks) {}
  long read(char* buffer, std::size_t n) override {
    if (left_ > 0) {
      const std::size_t k = std::min(n, left_);
      std::memset(buffer, ' ', k);
      left_ -= k;
      return static_cast<long>(k);
    }
    static constexpr std::string_view kTail = "7.5\r\n";
    const std::size_t k = std::min(n, kTail.size() - tail_at_);
    std::memcpy(buffer, kTail.data() + tail_at_, k);
    tail_at_ += k;
    return static_cast<long>(k);
  }

 private:
  std::size_t left_;
  std::size_t tail_at_ = 0;
};

void BM_blank_line(benchmark::State& state) {
  static text::LineSource source;
  for (auto _ : state) {
    BlankLine stream(static_cast<std::size_t>(state.range(0)));
    source.reset(&stream);
    float x = 0;
    const text::Target targets[] = {text::target(x)};
    if (text::read_values(source, targets) != text::ReadStatus::Ok || x != 7.5f) {
      state.SkipWithError("the value after the blanks was not read");
      break;
    }
    benchmark::DoNotOptimize(x);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)));
}

BENCHMARK(BM_freeform_reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_from_chars)->Unit(benchmark::kMillisecond);
// Five times each; the ratio uses the medians, which a busy machine disturbs less.
BENCHMARK(BM_blank_line)
    ->Arg(1'000'000)
    ->Arg(100'000'000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The reader and from_chars must agree on every token.
  const Tokens& t = tokens();
  std::vector<float> read(3 * kLines);
  const std::size_t statements = read_all(t.text, read.data());
  std::size_t differ = statements == kLines ? 0 : t.tokens.size();
  for (std::size_t i = 0; i < 3 * statements && i < t.tokens.size(); ++i) {
    float x = 0;
    std::from_chars(t.tokens[i].data(), t.tokens[i].data() + t.tokens[i].size(), x);
    if (std::memcmp(&x, &read[i], sizeof x) != 0) ++differ;
  }
  std::printf("free-form reader and from_chars: %zu of %zu tokens (%zu bytes) read differently\n",
              differ, t.tokens.size(), t.text.size());
  return bench::run(argc, argv,
                    {{"free-form reader / from_chars (same tokens)", "BM_freeform_reader",
                      "BM_from_chars", "", 0.0, 2.0, "<= 2.0 (at least half its speed)"},
                     {"reader, 100 MB / 1 MB of blanks before a value", "BM_blank_line/100000000",
                      "BM_blank_line/1000000", "", 80.0, 120.0, "80 to 120 (linear, near 100)"}});
}
