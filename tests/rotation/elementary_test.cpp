// The program's own sine, cosine and arc cosine against the correctly rounded
// double-precision value, as given by GCC's quadruple-precision library: its
// 113-bit result rounded to double precision is the correctly rounded value unless
// the exact value lies within about 2^-112 of the midpoint between two doubles.
// A disagreement counts as a fault unless the quadruple-precision value lies within
// 2^-100 of such a midpoint (then neither can be trusted to decide the rounding).
//
// Each sample also counts, for the record, how often the C library's own functions
// miss the correctly rounded value.
#include "rotation/elementary.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "rotation/rotation.h"

namespace rotation {
namespace {

using quad = __float128;

// pi in quadruple precision, from the library (its macro M_PIq needs the GNU
// literal suffix).
const quad kQuadPi = acosq(-1);

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
float from_bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

std::string describe(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a (%.17g)", x, x);
  return buf;
}

// A small generator with the same sequence everywhere (splitmix64).
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A finite float with uniformly random bits: every binade equally often.
  float any_finite() {
    for (;;) {
      const auto b = static_cast<std::uint32_t>(next());
      if ((b & 0x7F800000u) != 0x7F800000u) return from_bits(b);
    }
  }
};

// Whether q lies within 2^-100 (relative) of the midpoint between the double
// nearest to it and the next double on its side.
bool near_midpoint(quad q) {
  const double d = static_cast<double>(q);
  const double other = std::nextafter(d, static_cast<quad>(d) < q ? HUGE_VAL : -HUGE_VAL);
  const quad mid = (static_cast<quad>(d) + static_cast<quad>(other)) / 2;  // exact
  return fabsq(q - mid) <= fabsq(q) * static_cast<quad>(0x1p-100);
}

// Relative error of the value before rounding.
quad relative_error(elementary_detail::DoubleDouble v, quad exact) {
  const quad error = fabsq(static_cast<quad>(v.hi) + static_cast<quad>(v.lo) - exact);
  if (error == 0) return 0;
  return exact == 0 ? 1 : error / fabsq(exact);
}

// The value before rounding must be good to this many bits: with that a wrong
// rounding needs a value within 2^-100 of a midpoint between two doubles.
constexpr double kRequiredBits = 100;

// Disagreements of one function over one sample.
struct Tally {
  explicit Tally(const char* function) : name(function) {}
  const char* name;
  long checked = 0;
  long own_wrong = 0;         // a fault
  long oracle_ambiguous = 0;  // disagreements at a near-midpoint value
  long library_wrong = 0;     // the C library's function, for the record
  quad worst_error = 0;       // of the value before rounding
  double worst_argument = 0;
  std::vector<std::string> shown;

  void check(double argument, elementary_detail::DoubleDouble unrounded, double own, quad exact,
             double library) {
    ++checked;
    const quad error = relative_error(unrounded, exact);
    if (error > worst_error) {
      worst_error = error;
      worst_argument = argument;
    }
    const double want = static_cast<double>(exact);
    if (bits(library) != bits(want)) ++library_wrong;
    if (bits(own) == bits(want)) return;
    if (near_midpoint(exact)) {
      ++oracle_ambiguous;
      return;
    }
    ++own_wrong;
    if (shown.size() < 10) {
      shown.push_back(std::string(name) + "(" + describe(argument) + ") = " + describe(own) +
                      ", correctly rounded " + describe(want));
    }
  }

  void report(const char* sample) {
    // Correct bits: -log2 of the relative error.
    const double worst_bits = worst_error == 0 ? 113 : -static_cast<double>(log2q(worst_error));
    std::printf(
        "%-4s %-36s %8ld arguments: own %ld wrong (%ld at a midpoint), %.1f bits"
        " at worst; C library %ld wrong (%.4f %%)\n",
        name, sample, checked, own_wrong, oracle_ambiguous, worst_bits, library_wrong,
        checked ? 100.0 * static_cast<double>(library_wrong) / static_cast<double>(checked) : 0.0);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(own_wrong, 0) << name << " over " << sample;
    EXPECT_GE(worst_bits, kRequiredBits) << name << "(" << describe(worst_argument) << ")";
    for (const auto& line : shown) ADD_FAILURE() << line;
  }
};

// sine and cosine over the floats that next() yields, both signs.
template <typename Next>
void check_sine_cosine(const char* sample, long count, Next next) {
  Tally s{"sin"}, c{"cos"};
  for (long i = 0; i < count; ++i) {
    const float x = next(i);
    const double d = x;
    s.check(d, elementary_detail::sine_unrounded(x), sine(x), sinq(static_cast<quad>(x)),
            std::sin(d));
    c.check(d, elementary_detail::cosine_unrounded(x), cosine(x), cosq(static_cast<quad>(x)),
            std::cos(d));
  }
  s.report(sample);
  c.report(sample);
}

// The sanitizer builds run a tenth of each sample: the arithmetic is the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kScale = 10;
#else
constexpr long kScale = 1;
#endif

TEST(SineCosine, WorkedExamples) {
  struct Case {
    float x;
    double sine, cosine;  // NaN: not given
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {3.1415927f, -0x1.777a5cf72cec6p-24, none},
      {1.5707964f, none, -0x1.777a5cf72ceccp-25},
      {1.0f, 0x1.aed548f090ceep-1, none},
      {0x1p100f, -0x1.be8ed97ac1f59p-1, none},
      {3.4028235e38f, none, 0x1.b4bf2c79bdfcep-1},
      {0x1.f37c8ap+95f, 1.0, -0x1.bbdd52a58eafbp-30},
      {0.0f, 0.0, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(describe(k.x));
    if (!std::isnan(k.sine)) {
      EXPECT_EQ(bits(sine(k.x)), bits(k.sine)) << describe(sine(k.x));
      EXPECT_EQ(bits(sine(-k.x)), bits(-k.sine)) << describe(sine(-k.x));
    }
    if (!std::isnan(k.cosine)) {
      EXPECT_EQ(bits(cosine(k.x)), bits(k.cosine)) << describe(cosine(k.x));
      EXPECT_EQ(bits(cosine(-k.x)), bits(k.cosine)) << describe(cosine(-k.x));
    }
  }
}

// Signed zeros, the smallest floats and the non-finite values.
TEST(SineCosine, ZerosTinyAndNonFiniteArguments) {
  EXPECT_EQ(bits(sine(0.0f)), bits(0.0));
  EXPECT_EQ(bits(sine(-0.0f)), bits(-0.0));
  EXPECT_EQ(cosine(-0.0f), 1.0);
  // sin x = x and cos x = 1 to far below half a unit for the subnormal floats.
  for (const float x : {0x1p-149f, -0x1p-149f, 0x1.fffffcp-127f, 0x1p-126f, -0x1.234p-100f}) {
    EXPECT_EQ(bits(sine(x)), bits(static_cast<double>(x))) << describe(x);
    EXPECT_EQ(cosine(x), 1.0) << describe(x);
  }
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float x : {inf, -inf, nan, -nan}) {
    EXPECT_TRUE(std::isnan(sine(x))) << x;
    EXPECT_TRUE(std::isnan(cosine(x))) << x;
  }
}

TEST(SineCosine, SeededFloatsOfAllMagnitudes) {
  Random random{20240611};
  check_sine_cosine("random bits, all magnitudes", 1000000 / kScale,
                    [&](long) { return random.any_finite(); });
}

// Every 997th float from 0 to 4 pi (12.566371), both signs: two turns either way.
TEST(SineCosine, DenseSweepOfFourTurns) {
  const std::uint32_t top = bits(12.566371f);
  const std::uint32_t step = 997 * static_cast<std::uint32_t>(kScale);
  const long half = static_cast<long>(top / step) + 1;
  check_sine_cosine("every 997th float in [-4 pi, 4 pi]", 2 * half, [&](long i) {
    const float x = from_bits(static_cast<std::uint32_t>(i / 2) * step);
    return i % 2 ? -x : x;
  });
}

// The radians of every whole degree of three turns either way, as the angle
// dialogue computes them.
TEST(SineCosine, EveryWholeDegreeOfThreeTurns) {
  check_sine_cosine("whole degrees -1080 to 1080", 2161,
                    [](long i) { return to_radians(static_cast<float>(i - 1080)); });
}

// The floats nearest to n pi/2 for n up to 636620 (1e6 radians) and their
// neighbours one unit either way, where sine or cosine is a small residue
// and the whole value hangs on the argument reduction.
TEST(SineCosine, FloatsNearMultiplesOfQuarterTurn) {
  const long multiples = 636620 / kScale;
  check_sine_cosine("near n pi/2 up to 1e6", multiples * 3, [&](long i) {
    const long n = (i / 3 + 1) * kScale;
    const float nearest = static_cast<float>(static_cast<quad>(n) * (kQuadPi / 2));
    return from_bits(bits(nearest) + static_cast<std::uint32_t>(i % 3) - 1u);
  });
}

// Huge arguments: the neighbourhoods of every power of two from 2^-24 up and of the
// largest float, where the reduction needs the bits of 2/pi far out; and the float
// closest to a multiple of pi/2 of all, 16367173 * 2^72 = 7.7291789e28, which is
// (4k + 1) pi/2 + 1.6e-9 (the reduced argument has 30 leading zero bits).
TEST(SineCosine, EveryBinadeAndTheLargestFloats) {
  std::vector<float> xs;
  for (int e = -24; e <= 127; ++e) {
    const std::uint32_t b = bits(std::ldexp(1.0f, e));
    for (std::uint32_t d = 0; d < 64; ++d) {
      xs.push_back(from_bits(b + d));
      xs.push_back(from_bits(b - 1 - d));
    }
  }
  for (std::uint32_t d = 0; d < 4096; ++d) xs.push_back(from_bits(0x7F7FFFFFu - d));
  for (std::uint32_t d = 0; d < 64; ++d) {
    xs.push_back(from_bits(bits(0x1.f37c8ap+95f) - 32 + d));
  }
  check_sine_cosine("near powers of two and 3.4e38", static_cast<long>(xs.size()),
                    [&](long i) { return xs[static_cast<std::size_t>(i)]; });
}

// ---- Arc cosine.

void check_arc_cosine(const char* sample, long count, float (*next)(long, Random&)) {
  Random random{19700101};
  Tally a{"acos"};
  for (long i = 0; i < count; ++i) {
    const float x = next(i, random);
    const double d = x;
    a.check(d, elementary_detail::arc_cosine_unrounded(d), arc_cosine(d),
            acosq(static_cast<quad>(x)), std::acos(d));
  }
  a.report(sample);
}

TEST(ArcCosine, WorkedExamplesAndExactEnds) {
  const struct {
    double x, angle;
  } cases[] = {
      {1.0, 0.0},
      {-1.0, 0x1.921fb54442d18p+1},  // pi
      {0.0, 0x1.921fb54442d18p+0},   // pi/2
      {-0.0, 0x1.921fb54442d18p+0},
      {0.5, 0x1.0c152382d7366p+0},
      {-0.5, 0x1.0c152382d7366p+1},
      {0.99999994039535522, 0x1.6a09e6861f3abp-12},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(bits(arc_cosine(k.x)), bits(k.angle))
        << describe(k.x) << " gives " << describe(arc_cosine(k.x));
  }
}

TEST(ArcCosine, NaNAndArgumentsBeyondOne) {
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), 1.0000001, -1.0000001,
                         std::numeric_limits<double>::infinity(), -1e300}) {
    EXPECT_TRUE(std::isnan(arc_cosine(x))) << x;
  }
}

// Every float within 2^19 units below 1 (down to 0.96875), both signs, where the
// angle is small (or close to pi) and a residue formed as cos y - x would lose it.
TEST(ArcCosine, EveryFloatNearPlusAndMinusOne) {
  check_arc_cosine("every float in [0.96875, 1], both signs", 2 * ((1L << 19) + 1) / kScale,
                   [](long i, Random&) {
                     const float x =
                         from_bits(bits(1.0f) - static_cast<std::uint32_t>(i / 2 * kScale));
                     return i % 2 ? -x : x;
                   });
}

// Floats of every magnitude below one: the angle is close to pi/2.
TEST(ArcCosine, SmallArgumentsOfEveryMagnitude) {
  check_arc_cosine("every 2003rd float in [-1, 1]", 2 * (bits(1.0f) / 2003 + 1) / kScale,
                   [](long i, Random&) {
                     const float x = from_bits(static_cast<std::uint32_t>(i / 2 * kScale) * 2003u);
                     return i % 2 ? -x : x;
                   });
}

TEST(ArcCosine, SeededUniformArguments) {
  check_arc_cosine("random, uniform in [-1, 1]", 1000000 / kScale, [](long, Random& random) {
    return static_cast<float>(-1.0 + 2.0 * static_cast<double>(random.next() >> 11) * 0x1p-53);
  });
}

// ---- The constants, against libquadmath's pi.

// 2/pi from the leading four words, against 2 divided by the quadruple-precision
// pi (each good to 2^-112). The words beyond are held by the huge arguments above,
// whose values before rounding must match libquadmath's (which reduces with its own
// bits of 2/pi) to 100 bits.
TEST(ElementaryConstants, TwoOverPiAndPiOverTwoAgreeWithQuadPi) {
  quad table = 0;
  for (int i = 3; i >= 0; --i) {
    table = (table + static_cast<quad>(elementary_detail::two_over_pi(i))) / 0x1p32;
  }
  EXPECT_LE(fabsq(table - 2 / kQuadPi), static_cast<quad>(0x1p-110));
  const auto p = elementary_detail::pi_over_2();
  EXPECT_EQ(p.hi, static_cast<double>(kQuadPi / 2));
  EXPECT_LE(fabsq(static_cast<quad>(p.hi) + static_cast<quad>(p.lo) - kQuadPi / 2),
            static_cast<quad>(0x1p-105));
  EXPECT_LE(std::fabs(p.lo), 0x1p-53 * p.hi);
}

TEST(ElementaryConstants, InverseFactorialsAgreeWithQuadDivision) {
  quad factorial = 1;
  for (int n = 2; n <= elementary_detail::kLastFactorial; ++n) {
    factorial *= n;
    const quad exact = 1 / factorial;
    const auto c = elementary_detail::inverse_factorial(n);
    EXPECT_EQ(c.hi, static_cast<double>(exact)) << n;
    EXPECT_LE(fabsq(static_cast<quad>(c.hi) + static_cast<quad>(c.lo) - exact),
              exact * static_cast<quad>(0x1p-104))
        << n;
  }
}

}  // namespace
}  // namespace rotation
