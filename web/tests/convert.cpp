// Converts each line of standard input with compat::from_chars to single
// precision and prints what came of it: the bytes taken, the outcome and the
// value's bits. Built natively it runs the standard library's from_chars;
// built for the browser, the stand-in that replaces it there. The two
// outputs for the same lines must be the same (web/tests/convert.test.mjs).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "compat/bit.h"
#include "compat/charconv.h"

int main() {
  static char line[4096];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    float value = -7.0f;  // left as it is by a failed conversion
    const auto [ptr, ec] = compat::from_chars(line, line + n, value);
    const char* outcome = ec == std::errc()                      ? "ok"
                          : ec == std::errc::result_out_of_range ? "range"
                          : ec == std::errc::invalid_argument    ? "invalid"
                                                                 : "other";
    std::printf("%d %s %08x\n", static_cast<int>(ptr - line), outcome,
                static_cast<unsigned>(compat::bit_cast<std::uint32_t>(value)));
  }
  return 0;
}
