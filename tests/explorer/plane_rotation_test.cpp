// A rotation about one axis by the program's routines, against its Mohr's circle.
#include "explorer/plane_rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rotation/tensor.h"

namespace {

using rotation::testing::tensor;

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

}  // namespace
