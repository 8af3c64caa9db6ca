// The traction on a plane against closed forms, and the normal from two angles.
#include "explorer/traction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
