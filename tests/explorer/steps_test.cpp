// The rotations step by step against the program's DCM and TENSN.
#include "explorer/steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rotation/tensor.h"

namespace {

using rotation::testing::tensor;

TEST(Steps, ElementaryMatricesAndTheirProductGiveTheReport) {
  std::mt19937 random(21);
  std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
  for (int k = 0; k < 200; ++k) {
    explorer::Case c;
    c.TETA = angle(random), c.BETA = angle(random), c.PSI = angle(random);
    c.TENS = tensor(10, 20, 30, 2, 3, 4);
    c.FVEC.v[0] = 1, c.FVEC.v[1] = -2, c.FVEC.v[2] = 3;
    const explorer::Printed p = explorer::compute(c);
    const explorer::Steps s = explorer::steps(c, p);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(s.product.m[i][j], p.DCM(i + 1, j + 1), 2e-7);
        EXPECT_NEAR(s.tensor[2].m[i][j], p.TENSN(i + 1, j + 1), 1e-4);
      }
    }
    // The first step is the turn about z alone: z stays, x goes toward y.
    const double t = static_cast<double>(p.TETAR);
    EXPECT_NEAR(s.R1.m[0][0], std::cos(t), 1e-15);
    EXPECT_NEAR(s.R1.m[0][1], std::sin(t), 1e-15);
    EXPECT_EQ(s.R1.m[2][2], 1.0);
    EXPECT_NEAR(s.tensor[0].m[2][2], 30.0, 1e-12);
  }
}

}  // namespace
