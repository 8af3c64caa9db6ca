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

// Every member of the engineering displays: the upper shears doubled, each lower one a
// copy of its mirror, the diagonal untouched; TENS itself keeps the tensorial shears.
TEST(Printed, EngineeringDisplaysEveryMember) {
  explorer::Case c;
  c.ITYPE = explorer::kStrain;
  c.TENS = explorer::make_tensor(explorer::kStrain, {1, 2, 3}, {0.002f, 0.004f, 0.006f});
  // Typed engineering shears, held tensorial: the dialogue's example 0.002 -> 0.001.
  const float tensorial[3][3] = {{1, 0.001f, 0.002f}, {0.001f, 2, 0.003f}, {0.002f, 0.003f, 3}};
  const float engineering[3][3] = {{1, 0.002f, 0.004f}, {0.002f, 2, 0.006f}, {0.004f, 0.006f, 3}};
  const explorer::Printed p = explorer::compute(c);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(c.TENS(i + 1, j + 1), tensorial[i][j]) << i << j;
      EXPECT_EQ(p.TENS_ENGINEERING(i + 1, j + 1), engineering[i][j]) << i << j;
      // All angles zero: the transformed tensor is the tensor.
      EXPECT_EQ(p.TENSN_ENGINEERING(i + 1, j + 1), engineering[i][j]) << i << j;
    }
  }
  // Turned, the transformed tensor's display is built from TENSN, not TENS: its upper
  // shears doubled, each lower one the doubled upper one.
  c.TETA = 30, c.BETA = 45, c.PSI = 60;
  const explorer::Printed turned = explorer::compute(c);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(turned.TENSN_ENGINEERING(i, i), turned.TENSN(i, i));
    for (int j = i + 1; j <= 3; ++j) {
      EXPECT_EQ(turned.TENSN_ENGINEERING(i, j), 2.0f * turned.TENSN(i, j)) << i << j;
      EXPECT_EQ(turned.TENSN_ENGINEERING(j, i), 2.0f * turned.TENSN(i, j)) << i << j;
    }
  }
  EXPECT_NE(turned.TENSN(1, 2), c.TENS(1, 2));
  // A stress tensor's shears are taken as typed.
  const rotation::Mat3 stress = explorer::make_tensor(explorer::kStress, {1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(stress(3, 2), 6.0f);
  EXPECT_EQ(stress(3, 1), 5.0f);
  // A lower member that differs from its mirror (a hand-edited file) is replaced.
  rotation::Mat3 uneven = c.TENS;
  uneven(3, 2) = 99.0f;
  EXPECT_EQ(explorer::engineering(uneven)(3, 2), 0.006f);
}

// The force takes the vector path and leaves the tensor's results zero; a tensor the
// other way round.
TEST(Printed, OnePathByTheTypeCode) {
  explorer::Case force;
  force.ITYPE = explorer::kForce;
  force.FVEC.v[0] = 3, force.FVEC.v[1] = 4;
  force.TENS = explorer::make_tensor(explorer::kStress, {1, 2, 3}, {0, 0, 0});
  const explorer::Printed f = explorer::compute(force);
  EXPECT_EQ(f.FMAG, 5.0f);
  EXPECT_EQ(f.TINV.v[0], 0.0f);
  EXPECT_EQ(f.TENSN(1, 1), 0.0f);
  explorer::Case stress = force;
  stress.ITYPE = explorer::kStress;
  const explorer::Printed t = explorer::compute(stress);
  EXPECT_EQ(t.FMAG, 0.0f);
  EXPECT_EQ(t.TINV.v[0], 6.0f);
  EXPECT_EQ(t.TINV.v[1], 11.0f);
}

}  // namespace
