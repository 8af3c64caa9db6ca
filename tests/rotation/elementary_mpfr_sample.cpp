// A sample of the walk over every argument (verify/elementary_walk.cpp), in
// every test run: the program's own sine, cosine and arc cosine against MPFR's
// value of the same function rounded correctly to the nearest double, bit for
// bit. Built only where MPFR is found (tests/CMakeLists.txt).
//
// The sample: special values; the floats nearest to multiples of pi/4 (and so of
// pi/2) in every binade up to the largest float, with their neighbours; the
// neighbours of plus and minus one and of zero for the arc cosine; and a seeded
// pseudo-random million for each function.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "rotation/elementary.h"
#include "verify/elementary_reference.h"

namespace rotation {
namespace {

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
float from_bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

std::string describe(float x, double own, double want) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "(%08X = %a) = %a, correctly rounded %a", bits(x),
                static_cast<double>(x), own, want);
  return buf;
}

class ElementaryAgainstMpfr : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { mpfr_free_cache(); }

  // sine and cosine at every float of xs, both signs.
  void check_sine_cosine(const char* sample, const std::vector<float>& xs) {
    long checked = 0, wrong = 0;
    for (const float x : xs) {
      for (const float y : {x, -x}) {
        double s, c;
        reference_.sine_cosine(y, s, c);
        const double own_s = sine(y), own_c = cosine(y);
        checked += 2;
        if (!verify::same_result(own_s, s) && ++wrong <= 10) {
          ADD_FAILURE() << "sin" << describe(y, own_s, s);
        }
        if (!verify::same_result(own_c, c) && ++wrong <= 10) {
          ADD_FAILURE() << "cos" << describe(y, own_c, c);
        }
      }
    }
    std::printf("sin, cos: %s: %ld values, %ld differences\n", sample, checked, wrong);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << sample;
  }

  // The arc cosine at every float of xs.
  void check_arc_cosine(const char* sample, const std::vector<float>& xs) {
    long checked = 0, wrong = 0;
    for (const float x : xs) {
      const double want = reference_.arc_cosine(x);
      const double own = arc_cosine(x);
      ++checked;
      if (!verify::same_result(own, want) && ++wrong <= 10) {
        ADD_FAILURE() << "acos" << describe(x, own, want);
      }
    }
    std::printf("acos: %s: %ld values, %ld differences\n", sample, checked, wrong);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << sample;
  }

 private:
  verify::ElementaryReference reference_;
};

TEST_F(ElementaryAgainstMpfr, SpecialValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> xs = {0.0f,          0x1p-149f,  0x1.fffffcp-127f,
                           0x1p-126f,     0x1p-24f,   0x1p-12f,
                           0.5f,          0.7f,       1.0f,
                           2.0f,          0x1.92p-1f, 0x1.91fffep-1f,
                           3.1415927f,    1.5707964f, 0.78539819f,
                           6.2831855f,    0x1p23f,    0x1p24f,
                           16777215.0f,   0x1p100f,   0x1p127f,
                           3.4028235e38f, inf,        nan};
  check_sine_cosine("special values", xs);
  xs.push_back(1.0000001f);
  xs.push_back(0.99999994f);
  std::vector<float> both;
  for (const float x : xs) {
    both.push_back(x);
    both.push_back(-x);
  }
  check_arc_cosine("special values, beyond one a NaN", both);
}

// The floats nearest to the multiples of pi/4, where the reduced argument is
// nearly zero (a multiple of pi/2: sine or cosine is a small residue) or nearly
// plus or minus pi/4 (the choice of the quarter turn hangs on it), with two
// neighbours either way.
//
// Up to 2^17 pi/4 every multiple, then geometrically spaced ones up to 2^26 pi/4.
// Beyond, where each binade holds more multiples than floats, the floats m 2^e
// (m a 24-bit integer) of each binade that come closest are found from the
// continued fraction of the fraction alpha of 2^e 4/pi: m alpha is near a whole
// number when m is a small multiple of a convergent's denominator q, or such a
// multiple plus or minus the denominator before it. MPFR gives alpha to 600 bits.
std::vector<float> near_multiples_of_eighth_turn(double& closest) {
  std::vector<float> xs;
  auto add_with_neighbours = [&xs](float x) {
    for (int d = -2; d <= 2; ++d) {
      const float y = from_bits(bits(x) + static_cast<std::uint32_t>(d));
      if (std::isfinite(y) && y > 0.0f) xs.push_back(y);
    }
  };
  mpfr_t t, u, v;  // t for the multiples and the continued fraction; u, v for the record
  mpfr_inits2(600, t, u, v, static_cast<mpfr_ptr>(nullptr));
  auto nearest_float_to_multiple = [&](double n) {
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_mul_d(t, t, n / 4, MPFR_RNDN);  // n is a whole number below 2^26: n/4 exact
    return mpfr_get_flt(t, MPFR_RNDN);
  };
  for (int n = 1; n <= (1 << 17); ++n) add_with_neighbours(nearest_float_to_multiple(n));
  for (double n = 0x1p17; n < 0x1p26; n = std::floor(n * 1.001) + 1) {
    add_with_neighbours(nearest_float_to_multiple(n));
  }

  // |x 4/pi - round(x 4/pi)|, and its least value over the candidates, for the
  // record: it shows how close the search comes.
  closest = 1;
  auto record = [&](float x) {
    mpfr_const_pi(u, MPFR_RNDN);
    mpfr_ui_div(u, 4, u, MPFR_RNDN);
    mpfr_mul_d(u, u, x, MPFR_RNDN);
    mpfr_rint(v, u, MPFR_RNDN);
    mpfr_sub(u, u, v, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(u, MPFR_RNDN));
    if (d < closest) closest = d;
  };
  constexpr long kLow = 1L << 23, kHigh = 1L << 24;
  for (int e = 1; e <= 104; ++e) {  // x = m 2^e from 2^24 up to the largest float
    // alpha = the fraction of 2^e 4/pi.
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_ui_div(t, 4, t, MPFR_RNDN);
    mpfr_mul_2si(t, t, e, MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    // Denominators of the last two convergents, from q_(-1) = 0 and q_0 = 1 (alpha < 1).
    long q_before = 0, q = 1;
    for (int step = 0; step < 60 && mpfr_zero_p(t) == 0; ++step) {
      mpfr_ui_div(t, 1, t, MPFR_RNDN);
      const long a = mpfr_get_si(t, MPFR_RNDZ);
      mpfr_frac(t, t, MPFR_RNDN);
      if (a > kHigh) break;
      const long q_next = a * q + q_before;
      if (q_next >= kHigh) break;
      q_before = q;
      q = q_next;
      for (long c = (kLow + q - 1) / q, k = 0; k < 16 && c * q < kHigh; ++c, ++k) {
        for (const long m : {c * q, c * q + q_before, c * q - q_before}) {
          if (m < kLow || m >= kHigh) continue;
          const auto x = static_cast<float>(std::ldexp(static_cast<double>(m), e));  // exact
          add_with_neighbours(x);
          record(x);
        }
      }
    }
  }
  mpfr_clears(t, u, v, static_cast<mpfr_ptr>(nullptr));
  return xs;
}

TEST_F(ElementaryAgainstMpfr, NeighboursOfMultiplesOfAQuarterAndAnEighthOfATurn) {
  double closest = 1;
  const std::vector<float> xs = near_multiples_of_eighth_turn(closest);
  std::printf("closest to a multiple of pi/4 beyond 2^24: %g pi/4\n", closest);
  // The search must reach arguments whose reduction leaves a tiny fraction: among
  // the 2^23 floats of each of these 104 binades the closest are expected within
  // about 2^-30 of a multiple.
  EXPECT_LT(closest, 0x1p-27);
  check_sine_cosine("near multiples of pi/4, up to 3.4e38", xs);
}

// Every float within 2^16 units of plus and minus one and within 2^16 units of
// zero, the first and last 64 floats of every binade in between, and 2^12 units
// either side of 0.5 and 0.7, where the method of the arc cosine changes.
TEST_F(ElementaryAgainstMpfr, ArcCosineNearOneZeroAndWhereItsMethodChanges) {
  std::vector<float> xs;
  auto both = [&xs](std::uint32_t b) {
    xs.push_back(from_bits(b));
    xs.push_back(-from_bits(b));
  };
  for (std::uint32_t d = 0; d <= (1u << 16); ++d) {
    both(bits(1.0f) - d);
    both(d);
  }
  for (std::uint32_t b = 0x00800000u; b < bits(1.0f); b += 0x00800000u) {
    for (std::uint32_t d = 0; d < 64; ++d) {
      both(b + d);
      both(b - 1 - d);
    }
  }
  for (const float x : {0.5f, 0.7f}) {
    for (std::uint32_t d = 0; d <= (1u << 12); ++d) {
      both(bits(x) + d);
      both(bits(x) - d);
    }
  }
  check_arc_cosine("near 1, -1 and 0, every binade, near 0.5 and 0.7", xs);
}

// A seeded million of each: finite floats with uniformly random bits (every
// binade equally often) for sine and cosine, floats of [-1, 1] with uniformly
// random bits for the arc cosine.
TEST_F(ElementaryAgainstMpfr, SeededRandomMillion) {
  std::mt19937_64 random{20240611};  // the same sequence everywhere
  std::vector<float> xs;
  while (xs.size() < 500000) {  // both signs of each
    const auto b = static_cast<std::uint32_t>(random()) & 0x7FFFFFFFu;
    if (b < 0x7F800000u) xs.push_back(from_bits(b));
  }
  check_sine_cosine("seeded random bits, finite", xs);
  xs.clear();
  while (xs.size() < 1000000) {
    const auto b = static_cast<std::uint32_t>(random());
    if ((b & 0x7FFFFFFFu) <= bits(1.0f)) xs.push_back(from_bits(b));
  }
  check_arc_cosine("seeded random bits in [-1, 1]", xs);
}

}  // namespace
}  // namespace rotation
