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

// After TETA the quantity is what the program gives for TETA alone, after BETA what
// it gives for TETA and BETA: each step against the program's own routines.
TEST(Steps, TheQuantityAfterEachRotation) {
  std::mt19937 random(30);
  std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
  for (int k = 0; k < 100; ++k) {
    explorer::Case c;
    c.TETA = angle(random), c.BETA = angle(random), c.PSI = angle(random);
    c.TENS = tensor(10, -20, 30, 5, -6, 7);
    c.FVEC.v[0] = 4, c.FVEC.v[1] = -5, c.FVEC.v[2] = 6;
    const explorer::Steps s = explorer::steps(c, explorer::compute(c));
    explorer::Case partial[3] = {c, c, c};
    partial[0].BETA = partial[0].PSI = 0.0f;
    partial[1].PSI = 0.0f;
    for (int step = 0; step < 3; ++step) {
      explorer::Case tensor_case = partial[step];
      explorer::Case force_case = partial[step];
      force_case.ITYPE = explorer::kForce;
      const explorer::Printed t = explorer::compute(tensor_case);
      const explorer::Printed f = explorer::compute(force_case);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.force[step][i], f.FVECN.v[i], 1e-5) << "step " << step;
        for (int j = 0; j < 3; ++j) {
          EXPECT_NEAR(s.tensor[step].m[i][j], t.TENSN(i + 1, j + 1), 1e-4) << "step " << step;
        }
      }
    }
  }
  // The worked example: TETA 30 turns sigma x 100 into (75, -43.30127, 0 / ...).
  explorer::Case c;
  c.TETA = 30, c.BETA = 45, c.PSI = 60;
  c.TENS = tensor(100, 0, 0, 0, 0, 0);
  const explorer::Steps s = explorer::steps(c, explorer::compute(c));
  EXPECT_NEAR(s.tensor[0].m[0][0], 75.0, 1e-4);
  EXPECT_NEAR(s.tensor[0].m[0][1], -43.30127, 1e-4);
  EXPECT_NEAR(s.tensor[0].m[1][1], 25.0, 1e-4);
  EXPECT_NEAR(s.tensor[0].m[2][2], 0.0, 1e-12);
}

}  // namespace
