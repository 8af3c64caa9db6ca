// Walks all 2^32 single-precision bit patterns over every core: the program's
// own sine and cosine at each of them, and its arc cosine at each one in
// [-1, 1], against MPFR's value of the same function rounded correctly to the
// nearest double. A NaN or infinite argument must give a NaN, as it does in
// MPFR, and so must an arc cosine beyond plus or minus one. Prints every
// argument whose result differs, then the counts, and for each function how
// close its value before the one rounding came to a midpoint between two
// doubles (the double-double arithmetic is good to about 2^-100).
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

// One function's tally over the arguments a thread walks, merged at the end.
struct Tally {
  std::uint64_t walked = 0;
  std::uint64_t differences = 0;
  // The value before the one rounding that came closest to the midpoint between
  // two doubles: its distance from it, relative to the result, and its argument.
  double closest = 1;
  std::uint32_t closest_argument = 0;

  void merge(const Tally& t) {
    walked += t.walked;
    differences += t.differences;
    if (t.closest < closest) {
      closest = t.closest;
      closest_argument = t.closest_argument;
    }
  }
};

struct Tallies {
  Tally sine, cosine, arc_cosine;
  std::uint64_t non_finite = 0;  // sine and cosine must give a NaN
  std::uint64_t outside = 0;     // arc cosine beyond one or of a NaN, a NaN

  void merge(const Tallies& t) {
    sine.merge(t.sine);
    cosine.merge(t.cosine);
    arc_cosine.merge(t.arc_cosine);
    non_finite += t.non_finite;
    outside += t.outside;
  }
};

std::mutex print_lock;

void show(const char* function, float x, double own, double want) {
  std::lock_guard<std::mutex> lock(print_lock);
  std::printf("%s(%08X = %a) = %a, correctly rounded %a\n", function,
              std::bit_cast<std::uint32_t>(x), static_cast<double>(x), own, want);
}

// Compares one result with MPFR's, and notes how close the value before the
// rounding, v = hi + lo, lay to a midpoint between two doubles.
void compare(const char* function, Tally& tally, float x,
             rotation::elementary_detail::DoubleDouble v, double own, double want) {
  ++tally.walked;
  if (!verify::same_result(own, want)) {
    ++tally.differences;
    show(function, x, own, want);
  }
  const double d = v.hi + v.lo;
  if (d == 0 || !std::isfinite(d)) return;
  const double beyond = (v.hi - d) + v.lo;  // v - d, to far below a unit of d
  const double neighbour = std::nextafter(d, beyond > 0 ? HUGE_VAL : -HUGE_VAL);
  const double distance =
      std::fabs(std::fabs(neighbour - d) / 2 - std::fabs(beyond)) / std::fabs(d);
  if (distance < tally.closest) {
    tally.closest = distance;
    tally.closest_argument = std::bit_cast<std::uint32_t>(x);
  }
}

void check(std::uint32_t b, verify::ElementaryReference& reference, Tallies& tallies) {
  namespace detail = rotation::elementary_detail;
  const float x = std::bit_cast<float>(b);
  const double own_s = rotation::sine(x), own_c = rotation::cosine(x);
  const double own_a = rotation::arc_cosine(x);
  const double nan = std::nan("");
  if ((b & 0x7F800000u) == 0x7F800000u) {  // infinite or NaN
    ++tallies.non_finite;
    if (!std::isnan(own_s)) {
      ++tallies.sine.differences;
      show("sin", x, own_s, nan);
    }
    if (!std::isnan(own_c)) {
      ++tallies.cosine.differences;
      show("cos", x, own_c, nan);
    }
  } else {
    double s, c;
    reference.sine_cosine(x, s, c);
    compare("sin", tallies.sine, x, detail::sine_unrounded(x), own_s, s);
    compare("cos", tallies.cosine, x, detail::cosine_unrounded(x), own_c, c);
  }
  if ((b & 0x7FFFFFFFu) > 0x3F800000u) {  // beyond one, or NaN
    ++tallies.outside;
    if (!std::isnan(own_a)) {
      ++tallies.arc_cosine.differences;
      show("acos", x, own_a, nan);
    }
    return;
  }
  compare("acos", tallies.arc_cosine, x, detail::arc_cosine_unrounded(x), own_a,
          reference.arc_cosine(x));
}

void print(const char* function, const char* arguments, const Tally& t) {
  std::printf("%-5s %llu %s, %llu differences", function, static_cast<unsigned long long>(t.walked),
              arguments, static_cast<unsigned long long>(t.differences));
  if (t.closest < 1) {
    std::printf("; closest to a midpoint: 2^%.1f (relative), at %08X", std::log2(t.closest),
                t.closest_argument);
  }
  std::printf("\n");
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
  Tallies all;
  const auto start = std::chrono::steady_clock::now();

  auto work = [&] {
    verify::ElementaryReference reference;
    Tallies mine;
    for (;;) {
      const std::uint64_t from = next.fetch_add(kChunk);
      if (from > last) break;
      const std::uint64_t to = std::min(last, from + kChunk - 1);
      for (std::uint64_t b = from; b <= to; ++b)
        check(static_cast<std::uint32_t>(b), reference, mine);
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
    std::lock_guard<std::mutex> lock(print_lock);
    all.merge(mine);
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t differences =
      all.sine.differences + all.cosine.differences + all.arc_cosine.differences;
  std::printf("bit patterns walked: %llu (%08llX to %08llX)\n",
              static_cast<unsigned long long>(patterns.load()),
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
  print("sin:", "finite arguments", all.sine);
  print("cos:", "finite arguments", all.cosine);
  print("acos:", "arguments in [-1, 1]", all.arc_cosine);
  std::printf(
      "checked to give NaN: %llu infinite or NaN arguments of sin and cos, %llu of acos\n"
      "differences: %llu\n"
      "MPFR %s, wall time: %.1f s on %u threads\n",
      static_cast<unsigned long long>(all.non_finite), static_cast<unsigned long long>(all.outside),
      static_cast<unsigned long long>(differences), mpfr_get_version(), seconds, threads);
  return differences == 0 ? 0 : 1;
}
