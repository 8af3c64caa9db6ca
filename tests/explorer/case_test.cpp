// The explorer's case computed by the program's routines: the report's own values.
#include "explorer/case.h"

#include <gtest/gtest.h>

namespace {

// The report's own examples: the typical stress run's invariants, and a strain
// tensor's shears halved for TENS and doubled again for the engineering display.
TEST(Printed, TheReportsValues) {
  explorer::Case c;
  c.TETA = 30, c.BETA = 45, c.PSI = 60;
  c.TENS = explorer::make_tensor(explorer::kStress, {10, 20, 30}, {2, 3, 4});
  const explorer::Printed p = explorer::compute(c);
  EXPECT_EQ(p.TINV.v[0], 60.0f);
  EXPECT_EQ(p.TINV.v[1], 1071.0f);
  EXPECT_EQ(p.TINV.v[2], 5587.9995f);
  EXPECT_EQ(p.TENSN(1, 2), -2.6525083f);
  EXPECT_EQ(p.TENSN(2, 1), -2.6525092f);

  explorer::Case strain;
  strain.ITYPE = explorer::kStrain;
  strain.TENS = explorer::make_tensor(explorer::kStrain, {0, 0, 0}, {0.002f, 0, 0});
  EXPECT_EQ(strain.TENS(1, 2), 0.001f);
  EXPECT_EQ(strain.TENS(2, 1), 0.001f);
  const explorer::Printed q = explorer::compute(strain);
  EXPECT_EQ(q.TENSN_ENGINEERING(1, 2), 0.002f);
  EXPECT_EQ(q.TENSN_ENGINEERING(2, 1), 0.002f);
  EXPECT_EQ(q.TINV.v[1], -0.001f * 0.001f);

  explorer::Case force;
  force.ITYPE = explorer::kForce;
  force.TETA = 30;
  force.FVEC.v[0] = 10;
  const explorer::Printed f = explorer::compute(force);
  EXPECT_EQ(f.FVECN.v[0], 8.6602535f);
  EXPECT_EQ(f.FVECN.v[1], -5.0f);
  EXPECT_EQ(f.FMAG, 10.0f);
}

}  // namespace
