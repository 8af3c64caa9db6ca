// Arbitrary bytes as the lines of a unit, read by the free-form reader.
#include <cstdio>

#include "freeform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const char* failed = freeform_check::check(data, size)) {
    std::fprintf(stderr, "property failed: %s\n", failed);
    __builtin_trap();
  }
  return 0;
}
