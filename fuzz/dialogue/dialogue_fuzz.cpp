// The whole dialogue on the real program: each input is split into standard
// input, Angles.txt and Tensor.txt (dialogue_case.h) and the built program
// runs on it as a process of its own. Anything but a normal run or a failure
// report within the time bound is a finding.
//
// The program's own coverage is not visible here, so the outcome guides the
// search: every distinct line on standard output, the exit status and the
// report line mark features of their own.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// One scratch directory per fuzzing process, removed when it exits (kept for
// the life of the process, so that the exit handler can still use it).
const std::filesystem::path& scratch() {
  static const std::filesystem::path* dir = [] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("viraxial-dialogue-fuzz-" + std::to_string(getpid())));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return p;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto outcome = dialogue_case::run(VIRAXIAL_EXE, dialogue_case::split(bytes), scratch(),
                                          std::chrono::milliseconds(5000));
  features(outcome);
  std::string detail;
  if (const char* wrong = dialogue_case::judge(outcome, &detail)) {
    std::fprintf(stderr, "property failed: %s (status %d)\n%s\n", wrong, outcome.status,
                 detail.c_str());
    __builtin_trap();
  }
  return 0;
}
