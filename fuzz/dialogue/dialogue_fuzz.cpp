// The whole dialogue in-process: each input is split into standard input,
// Angles.txt and Tensor.txt (dialogue_case.h) and the whole program runs on
// it on a host held in memory. Anything but a normal run or a failure report
// is a finding; so is a run that does not end (the fuzzer's timeout).
//
// The program is built with the fuzzer's coverage; besides, every distinct
// line on standard output, the exit status and the report line mark
// features of their own.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "dialogue/dialogue_case.h"

namespace {

volatile unsigned g_sink;

template <unsigned N>
void mark() {
  g_sink = g_sink + N;
}

template <std::size_t... N>
constexpr auto make_marks(std::index_sequence<N...>) {
  return std::array<void (*)(), sizeof...(N)>{&mark<N>...};
}
constexpr auto kMarks = make_marks(std::make_index_sequence<512>{});

// Each feature is the coverage of one of the marks above; the hashing that
// picks it is the harness's, not the program's (the C++ library's hash,
// built without coverage; lines found with memchr).
DIALOGUE_CASE_HARNESS void feature(const char* text, std::size_t size, unsigned salt) {
  const std::size_t h = std::hash<std::string_view>{}(std::string_view(text, size)) ^ salt;
  kMarks[h % kMarks.size()]();
}

DIALOGUE_CASE_HARNESS void features(const dialogue_case::Outcome& o) {
  const char* at = o.out.data();
  const char* const end = at + o.out.size();
  while (at < end) {
    const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
    feature(at, static_cast<std::size_t>(stop - at), 1);
    at = stop + 1;
  }
  const char status = static_cast<char>(o.status);
  feature(&status, 1, 2);
  const void* lf = std::memchr(o.err.data(), '\n', o.err.size());
  feature(o.err.data(),
          lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - o.err.data())
                        : o.err.size(),
          3);
}

}  // namespace

// One host and one outcome for every input: nothing is rebuilt or copied
// anew for an input but what the run itself writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::MemoryPlatform host;
  static dialogue_case::Outcome outcome;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dialogue_case::run_in_memory(host, dialogue_case::split(bytes), outcome);
  features(outcome);
  std::string detail;
  if (const char* wrong = dialogue_case::judge(outcome, &detail)) {
    std::fprintf(stderr, "property failed: %s (status %d)\n%s\n", wrong, outcome.status,
                 detail.c_str());
    __builtin_trap();
  }
  return 0;
}
