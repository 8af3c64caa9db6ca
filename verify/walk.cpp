// Walks all 2^32 single-precision bit patterns over every core: renders the
// five number forms with the program's formatter and compares them with the
// reference renderings, and reads each finite value's free-form text back.
// Stops after the first hundred differences.
//
//   verify_walk [first last]   (bit patterns, hexadecimal; default the whole range)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "verify/checks.h"

int main(int argc, char** argv) {
  std::uint64_t first = 0, last = 0xFFFFFFFFull;
  if (argc == 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::strtoull(argv[2], nullptr, 16);
  }
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 2;
  constexpr std::uint64_t kChunk = 1u << 20;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> walked{0};
  std::atomic<int> differences{0};
  std::mutex print;
  auto start = std::chrono::steady_clock::now();

  auto work = [&] {
    auto checker = std::make_unique<verify::Checker>();
    std::string what;
    while (differences.load() < 100) {
      std::uint64_t from = next.fetch_add(kChunk);
      if (from > last) break;
      std::uint64_t to = std::min(last, from + kChunk - 1);
      for (std::uint64_t b = from; b <= to; ++b) {
        if (!checker->check(static_cast<std::uint32_t>(b), what)) {
          std::lock_guard<std::mutex> lock(print);
          if (differences.fetch_add(1) < 100) std::printf("%s\n", what.c_str());
        }
      }
      std::uint64_t done = walked.fetch_add(to - from + 1) + (to - from + 1);
      if ((done >> 28) != ((done - (to - from + 1)) >> 28)) {
        std::lock_guard<std::mutex> lock(print);
        std::fprintf(stderr, "%llu values walked\n", static_cast<unsigned long long>(done));
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("values walked: %llu\ndifferences: %d\nwall time: %.1f s on %u threads\n",
              static_cast<unsigned long long>(walked.load()), differences.load(), seconds, threads);
  return differences.load() == 0 ? 0 : 1;
}
