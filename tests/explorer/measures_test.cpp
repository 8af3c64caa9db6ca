// The explorer's aids against closed forms: the traction on a plane, the yield
// measures, a rotation about one axis; the steps against the program's DCM.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "explorer/explorer.h"
#include "rotation/tensor.h"

namespace {

using explorer::Matrix;
using rotation::testing::tensor;

const double kRoot2 = std::sqrt(2.0);

struct TractionCase {
  const char* name;
  rotation::Mat3 T;
  double n[3];
  double t[3];
  double normal;
  double shear;
};

TEST(Traction, ClosedFormsOfFourStates) {
  const TractionCase cases[] = {
      // sigma x 100 on the plane at 45 degrees: t = 100 cos 45 x, half of it normal.
      {"uniaxial", tensor(100, 0, 0, 0, 0, 0), {1, 1, 0}, {100 / kRoot2, 0, 0}, 50, 50},
      // Pure shear tau xy 50: the plane at 45 degrees carries sigma = tau, no shear.
      {"pure shear", tensor(0, 0, 0, 50, 0, 0), {1, 1, 0}, {50 / kRoot2, 50 / kRoot2, 0}, 50, 0},
      // Hydrostatic -20: t = -20 n on every plane.
      {"hydrostatic",
       tensor(-20, -20, -20, 0, 0, 0),
       {1, 2, 2},
       {-20.0 / 3, -40.0 / 3, -40.0 / 3},
       -20,
       0},
      // Plane stress 10, -4, 24 on the plane at 45 degrees in x-y: 3 + 24 and |-7|.
      {"plane stress",
       tensor(10, -4, 0, 24, 0, 0),
       {1, 1, 0},
       {34 / kRoot2, 20 / kRoot2, 0},
       27,
       7},
  };
  for (const TractionCase& c : cases) {
    SCOPED_TRACE(c.name);
    explorer::Traction out;
    ASSERT_TRUE(explorer::traction(explorer::from_mat3(c.T), c.n, out));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.t[i], c.t[i], 1e-12);
    EXPECT_NEAR(out.normal, c.normal, 1e-12);
    EXPECT_NEAR(out.shear, c.shear, 1e-6);
    // The two parts add up to t, the shear part lies in the plane.
    double along = 0.0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(out.normal * out.n[i] + out.shear_vector[i], out.t[i], 1e-12);
      along += out.shear_vector[i] * out.n[i];
    }
    EXPECT_NEAR(along, 0.0, 1e-12);
  }
}

TEST(Traction, ZeroOrNonFiniteNormalIsRefused) {
  const Matrix T = explorer::from_mat3(tensor(1, 2, 3, 0, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double normals[][3] = {{0, 0, 0}, {nan, 1, 0}, {1e308, 1e308, 0}};
  for (const auto& n : normals) {
    explorer::Traction out;
    EXPECT_FALSE(explorer::traction(T, n, out));
    EXPECT_TRUE(std::isnan(out.normal));
    EXPECT_TRUE(std::isnan(out.shear));
  }
}

TEST(Traction, NormalFromTwoAngles) {
  struct {
    double phi, theta, n[3];
  } const cases[] = {{90, 0, {1, 0, 0}},
                     {90, 90, {0, 1, 0}},
                     {0, 37, {0, 0, 1}},
                     {90, 45, {1 / kRoot2, 1 / kRoot2, 0}},
                     {180, 0, {0, 0, -1}}};
  for (const auto& c : cases) {
    double n[3];
    explorer::normal_from_angles(c.phi, c.theta, n);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.n[i], 1e-15) << c.phi << " " << c.theta;
  }
}

TEST(Yield, TrescaVonMisesAndSafetyFactors) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    rotation::Mat3 T;
    double yield_stress, tresca, von_mises, tresca_factor, von_mises_factor;
  } const cases[] = {
      {"uniaxial", tensor(100, 0, 0, 0, 0, 0), 250, 100, 100, 2.5, 2.5},
      {"pure shear", tensor(0, 0, 0, 50, 0, 0), 250, 100, 50 * std::sqrt(3.0), 2.5,
       250 / (50 * std::sqrt(3.0))},
      {"hydrostatic", tensor(-20, -20, -20, 0, 0, 0), 250, 0, 0, inf, inf},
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
    if (std::isinf(c.tresca_factor)) {
      EXPECT_EQ(y.tresca_factor, inf);
      EXPECT_EQ(y.von_mises_factor, inf);
    } else {
      EXPECT_NEAR(y.tresca_factor, c.tresca_factor, 1e-9);
      EXPECT_NEAR(y.von_mises_factor, c.von_mises_factor, 1e-9);
    }
    // Without a yield stress there is no factor.
    for (double none : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
      const explorer::Yield without = explorer::yield(p, none);
      EXPECT_TRUE(std::isnan(without.tresca_factor));
      EXPECT_TRUE(std::isnan(without.von_mises_factor));
    }
  }
}

// 10, -4, 24 in each plane: at 45 degrees 27 and -7 on the circle of centre 3 and
// radius 25; the second direction at 3 - 24 = -21.
TEST(PlaneRotation, AboutEachAxisByTheProgramsRoutines) {
  struct {
    int axis;
    rotation::Mat3 T;
  } const cases[] = {{explorer::kAboutZ, tensor(10, -4, 0, 24, 0, 0)},
                     {explorer::kAboutX, tensor(0, 10, -4, 0, 0, 24)},
                     {explorer::kAboutY, tensor(-4, 0, 10, 0, 24, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const explorer::Plane p = explorer::plane_rotation(c.T, c.axis, 45.0f);
    EXPECT_NEAR(p.first, 27.0f, 2e-5f);
    EXPECT_NEAR(p.second, -21.0f, 2e-5f);
    EXPECT_NEAR(p.shear, -7.0f, 2e-5f);
    EXPECT_DOUBLE_EQ(p.centre, 3.0);
    EXPECT_DOUBLE_EQ(p.radius, 25.0);
    EXPECT_NEAR(p.first_closed, 27.0, 1e-12);
    EXPECT_NEAR(p.shear_closed, -7.0, 1e-12);
  }
}

TEST(PlaneRotation, ThePointRunsRoundItsCircle) {
  const rotation::Mat3 T = tensor(10, -4, 0, 24, 0, 0);
  for (float a = -180.0f; a <= 180.0f; a += 7.5f) {
    const explorer::Plane p = explorer::plane_rotation(T, explorer::kAboutZ, a);
    EXPECT_NEAR(std::hypot(p.first - p.centre, static_cast<double>(p.shear)), 25.0, 1e-5) << a;
    EXPECT_NEAR(p.first, p.first_closed, 1e-5) << a;
    EXPECT_NEAR(p.shear, p.shear_closed, 1e-5) << a;
  }
}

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
