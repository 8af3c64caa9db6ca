// Walks all 2^32 single-precision bit patterns over every core: the program's
// own sine and cosine at each of them, and its arc cosine at each one in
// [-1, 1], against MPFR's value of the same function rounded correctly to the
// nearest double. A NaN or infinite argument must give a NaN, as it does in
// MPFR, and so must an arc cosine beyond plus or minus one. Prints every
// argument whose result differs, then the counts.
//
//   verify_elementary_walk [first last]   (bit patterns, hexadecimal; default all)
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "rotation/elementary.h"
#include "verify/elementary_reference.h"

namespace {

// The arguments and differences of one function.
struct Count {
  std::atomic<std::uint64_t> walked{0};
  std::atomic<std::uint64_t> differences{0};
};

struct Counts {
  Count sine, cosine, arc_cosine;
  std::atomic<std::uint64_t> non_finite{0};  // sine and cosine NaN
  std::atomic<std::uint64_t> outside{0};     // arc cosine beyond one, NaN
};

std::mutex print_lock;

void show(const char* function, float x, double own, double want) {
  std::lock_guard<std::mutex> lock(print_lock);
  std::printf("%s(%08X = %a) = %a, correctly rounded %a\n", function,
              std::bit_cast<std::uint32_t>(x), static_cast<double>(x), own, want);
}

void check(std::uint32_t b, verify::ElementaryReference& reference, Counts& counts) {
  const float x = std::bit_cast<float>(b);
  const double own_s = rotation::sine(x), own_c = rotation::cosine(x);
  const double own_a = rotation::arc_cosine(x);
  const double nan = std::nan("");
  if ((b & 0x7F800000u) == 0x7F800000u) {  // infinite or NaN
    ++counts.non_finite;
    if (!std::isnan(own_s)) {
      ++counts.sine.differences;
      show("sin", x, own_s, nan);
    }
    if (!std::isnan(own_c)) {
      ++counts.cosine.differences;
      show("cos", x, own_c, nan);
    }
  } else {
    double s, c;
    reference.sine_cosine(x, s, c);
    ++counts.sine.walked;
    ++counts.cosine.walked;
    if (!verify::same_result(own_s, s)) {
      ++counts.sine.differences;
      show("sin", x, own_s, s);
    }
    if (!verify::same_result(own_c, c)) {
      ++counts.cosine.differences;
      show("cos", x, own_c, c);
    }
  }
  if ((b & 0x7FFFFFFFu) > 0x3F800000u) {  // beyond one, or NaN
    ++counts.outside;
    if (!std::isnan(own_a)) {
      ++counts.arc_cosine.differences;
      show("acos", x, own_a, nan);
    }
    return;
  }
  const double a = reference.arc_cosine(x);
  ++counts.arc_cosine.walked;
  if (!verify::same_result(own_a, a)) {
    ++counts.arc_cosine.differences;
    show("acos", x, own_a, a);
  }
}

unsigned long long value(const std::atomic<std::uint64_t>& a) {
  return static_cast<unsigned long long>(a.load());
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t first = 0, last = 0xFFFFFFFFull;
  if (argc == 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::min<std::uint64_t>(std::strtoull(argv[2], nullptr, 16), 0xFFFFFFFFull);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [first last]   (bit patterns, hexadecimal)\n", argv[0]);
    return 2;
  }
  if (!mpfr_buildopt_tls_p()) {
    std::fprintf(stderr, "this MPFR is not thread-safe\n");
    return 2;
  }
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 2;
  constexpr std::uint64_t kChunk = 1u << 16;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> patterns{0};
  Counts counts;
  const auto start = std::chrono::steady_clock::now();

  auto work = [&] {
    verify::ElementaryReference reference;
    for (;;) {
      const std::uint64_t from = next.fetch_add(kChunk);
      if (from > last) break;
      const std::uint64_t to = std::min(last, from + kChunk - 1);
      for (std::uint64_t b = from; b <= to; ++b)
        check(static_cast<std::uint32_t>(b), reference, counts);
      const std::uint64_t n = to - from + 1;
      const std::uint64_t done = patterns.fetch_add(n) + n;
      if ((done >> 28) != ((done - n) >> 28)) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> lock(print_lock);
        std::fprintf(stderr, "%llu bit patterns walked, %.0f s\n",
                     static_cast<unsigned long long>(done), seconds);
      }
    }
    mpfr_free_cache();  // this thread's
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t differences =
      counts.sine.differences + counts.cosine.differences + counts.arc_cosine.differences;
  std::printf(
      "bit patterns walked: %llu (%08llX to %08llX)\n"
      "sin:  %llu finite arguments, %llu differences\n"
      "cos:  %llu finite arguments, %llu differences\n"
      "acos: %llu arguments in [-1, 1], %llu differences\n"
      "checked to give NaN: %llu infinite or NaN arguments of sin and cos, %llu of acos\n"
      "differences: %llu\n"
      "MPFR %s, wall time: %.1f s on %u threads\n",
      value(patterns), static_cast<unsigned long long>(first),
      static_cast<unsigned long long>(last), value(counts.sine.walked),
      value(counts.sine.differences), value(counts.cosine.walked), value(counts.cosine.differences),
      value(counts.arc_cosine.walked), value(counts.arc_cosine.differences),
      value(counts.non_finite), value(counts.outside), static_cast<unsigned long long>(differences),
      mpfr_get_version(), seconds, threads);
  return differences == 0 ? 0 : 1;
}
