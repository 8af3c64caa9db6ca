// The number forms over a sample of single-precision values: every special
// value, the neighbours of every power of ten and of the form boundaries, and
// a few million seeded pseudo-random bit patterns; each checked against the
// reference renderings and read back. The full walk over all 2^32 values is
// the verify_walk program.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "verify/checks.h"

namespace {

std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// Values where forms change shape or rounding carries.
std::vector<std::uint32_t> special_values() {
  std::vector<std::uint32_t> v = {
      0x00000000,           0x80000000,                                      // zeros
      0x7F800000,           0xFF800000,                                      // infinities
      0x7FC00000,           0xFFC00000,       0x7F800001,       0x7FFFFFFF,  // NaNs
      0x00000001,           0x80000001,       0x007FFFFF,       0x00800000,  // subnormal edges
      0x7F7FFFFF,           0xFF7FFFFF,                                      // largest values
      bits_of(0.99999994f), bits_of(999.95f), bits_of(-99.95f), bits_of(9999.95f), bits_of(0.25f),
      bits_of(0.75f),       bits_of(0.35f),   bits_of(0.05f),   bits_of(-0.04f),
  };
  // Neighbours of every power of ten and of the halfway points below them.
  for (int k = -45; k <= 38; ++k) {
    for (double base : {1.0, 0.5, 0.95, 0.995, 0.9999995, 0.99999995}) {
      float x = static_cast<float>(base * std::pow(10.0, k));
      if (!std::isfinite(x)) continue;
      std::uint32_t b = bits_of(x);
      for (std::uint32_t d = 0; d < 5; ++d) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
          v.push_back(((b - 2 + d) & 0x7FFFFFFFu) | sign);
        }
      }
    }
  }
  return v;
}

TEST(NumberForms, SpecialValuesAgreeWithTheReference) {
  verify::Checker checker;
  std::string what;
  int failures = 0;
  for (std::uint32_t b : special_values()) {
    if (!checker.check(b, what)) {
      ADD_FAILURE() << what;
      if (++failures >= 20) break;
    }
  }
}

TEST(NumberForms, ASeededRandomSampleAgreesWithTheReference) {
  verify::Checker checker;
  std::mt19937 random(20261220);
  std::string what;
  int failures = 0;
  constexpr int kSample = 3'000'000;
  for (int i = 0; i < kSample; ++i) {
    std::uint32_t b = static_cast<std::uint32_t>(random());
    if (!checker.check(b, what)) {
      ADD_FAILURE() << what;
      if (++failures >= 20) break;
    }
  }
}

// Magnitudes from about 1e-5 to 1e8, where the fixed forms hold digits and
// the free-form real switches between its two layouts.
TEST(NumberForms, ASeededSampleOfModerateMagnitudesAgreesWithTheReference) {
  verify::Checker checker;
  std::mt19937 random(1220);
  std::string what;
  int failures = 0;
  constexpr int kSample = 1'000'000;
  for (int i = 0; i < kSample; ++i) {
    std::uint32_t r = static_cast<std::uint32_t>(random());
    std::uint32_t exponent = 110 + (r >> 24) % 45;  // 2^-17 .. 2^27
    std::uint32_t b = (r & 0x807FFFFFu) | (exponent << 23);
    if (!checker.check(b, what)) {
      ADD_FAILURE() << what;
      if (++failures >= 20) break;
    }
  }
}

}  // namespace
