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

void feature(std::string_view text, unsigned salt) {
  std::uint32_t h = 2166136261u ^ salt;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  kMarks[h % kMarks.size()]();
}

void features(const dialogue_case::Outcome& o) {
  std::size_t at = 0;
  while (at < o.out.size()) {
    std::size_t end = o.out.find('\n', at);
    if (end == std::string::npos) end = o.out.size();
    feature(std::string_view(o.out).substr(at, end - at), 1);
    at = end + 1;
  }
  feature(std::to_string(o.status), 2);
  feature(std::string_view(o.err).substr(0, o.err.find('\n')), 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto outcome = dialogue_case::run_in_memory(dialogue_case::split(bytes));
  features(outcome);
  std::string detail;
  if (const char* wrong = dialogue_case::judge(outcome, &detail)) {
    std::fprintf(stderr, "property failed: %s (status %d)\n%s\n", wrong, outcome.status,
                 detail.c_str());
    __builtin_trap();
  }
  return 0;
}
