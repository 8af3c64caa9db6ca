// The yield measures and safety factors against closed forms.
#include "explorer/yield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rotation/tensor.h"

namespace {

using rotation::testing::tensor;

// Each tensor is reduced to its principal values, and the measures and factors are computed from
// those.
TEST(Yield, TrescaVonMisesAndSafetyFactors) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    rotation::Mat3 T;
    // For 28, 5, -22 Tresca is 28 + 22 = 50 and von Mises sqrt((23² + 27² + 50²) / 2) =
    // sqrt(1879); each factor is the yield stress over its measure, here 100 / 50 = 2.
    double yield_stress, tresca, von_mises, tresca_factor, von_mises_factor;
  } const cases[] = {
      {"uniaxial", tensor(100, 0, 0, 0, 0, 0), 250, 100, 100, 2.5, 2.5},
      {"pure shear", tensor(0, 0, 0, 50, 0, 0), 250, 100, 50 * std::sqrt(3.0), 2.5,
       250 / (50 * std::sqrt(3.0))},
      {"hydrostatic", tensor(-20, -20, -20, 0, 0, 0), 250, 0, 0, inf, inf},
      // Negative zeros as typed ("-0"): no stress, and no yield either.
      {"negative zeros", tensor(-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f), 250, 0, 0, inf, inf},
      {"a negative zero", tensor(0, 0, -0.0f, 0, 0, 0), 250, 0, 0, inf, inf},
      {"a negative zero first", tensor(-0.0f, 0, 0, 0, 0, 0), 250, 0, 0, inf, inf},
      // Principal values 28, 5, -22.
      {"plane stress", tensor(10, -4, 5, 24, 0, 0), 100, 50, std::sqrt(1879.0), 2,
       100 / std::sqrt(1879.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    principal::Principal p;
    ASSERT_TRUE(principal::principal_values_and_directions(c.T, p));
    const explorer::Yield y = explorer::yield(p, c.yield_stress);
    EXPECT_NEAR(y.tresca, c.tresca, 1e-9);
    EXPECT_NEAR(y.von_mises, c.von_mises, 1e-9);
    // Infinity needs an exact comparison, since inf - inf is NaN and EXPECT_NEAR would fail.
    // Equality also rejects -inf, which dividing by a negative zero would give. In these rows both
    // factors are infinite together.
    if (std::isinf(c.tresca_factor)) {
      EXPECT_EQ(y.tresca_factor, inf);
      EXPECT_EQ(y.von_mises_factor, inf);
    } else {
      EXPECT_NEAR(y.tresca_factor, c.tresca_factor, 1e-9);
      EXPECT_NEAR(y.von_mises_factor, c.von_mises_factor, 1e-9);
    }
    // Without a yield stress there is no factor.
    for (double none : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
      // A zero, negative or NaN yield stress must give NaN even for the stress-free rows, whose
      // factors are otherwise infinite.
      const explorer::Yield without = explorer::yield(p, none);
      EXPECT_TRUE(std::isnan(without.tresca_factor));
      EXPECT_TRUE(std::isnan(without.von_mises_factor));
    }
  }
}

}  // namespace
