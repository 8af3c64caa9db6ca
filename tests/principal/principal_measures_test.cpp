// Maximum shear, von Mises and octahedral stresses, gamma max of a strain tensor, Mohr's
// circles and the points of the planes normal to the old and the new axes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "principal/principal.h"
#include "rotation/model.h"
#include "rotation/rotation.h"
#include "tests/principal/helpers.h"

namespace principal {
namespace {

using testing::program_dcm;
using testing::program_rotated;
using testing::scale_of;
using testing::tensor;

struct Measures {
  std::string name;
  rotation::Mat3 t;
  double max_shear, von_mises, oct_normal, oct_shear;
  Circle c12, c23, c13;
};

// Closed forms: uniaxial sigma: tau max sigma/2, von Mises |sigma|, octahedral sigma/3 and
// sqrt(2)/3 |sigma|; pure shear tau: tau, sqrt(3) tau, 0, sqrt(6)/3 tau; hydrostatic p:
// 0, 0, p, 0; principal values 28, 5, -22: 25, sqrt((23^2 + 27^2 + 50^2)/2), 11/3,
// sqrt(23^2 + 27^2 + 50^2)/3.
const Measures kMeasures[] = {
    {"uniaxial",
     tensor(100, 0, 0, 0, 0, 0),
     50,
     100,
     100.0 / 3,
     std::sqrt(2.0) / 3 * 100,
     {50, 50},
     {0, 0},
     {50, 50}},
    {"uniaxial_compression",
     tensor(0, -60, 0, 0, 0, 0),
     30,
     60,
     -20,
     std::sqrt(2.0) / 3 * 60,
     {0, 0},
     {-30, 30},
     {-30, 30}},
    {"pure_shear",
     tensor(0, 0, 0, 0, 0, 5),
     5,
     std::sqrt(3.0) * 5,
     0,
     std::sqrt(6.0) / 3 * 5,
     {2.5, 2.5},
     {-2.5, 2.5},
     {0, 5}},
    {"hydrostatic", tensor(-7, -7, -7, 0, 0, 0), 0, 0, -7, 0, {-7, 0}, {-7, 0}, {-7, 0}},
    {"plane_stress_3_4_5",
     tensor(10, -4, 5, 24, 0, 0),
     25,
     std::sqrt(3758.0 / 2),
     11.0 / 3,
     std::sqrt(3758.0) / 3,
     {16.5, 11.5},
     {-8.5, 13.5},
     {3, 25}},
};

// A failed case is named, not dumped byte by byte.
void PrintTo(const Measures& c, std::ostream* os) {
  *os << c.name;
}

class PrincipalMeasures : public ::testing::TestWithParam<Measures> {};

TEST_P(PrincipalMeasures, ClosedForms) {
  const Measures& m = GetParam();
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(m.t, p));
  const double tol = 1e-13 * scale_of(m.t);
  EXPECT_NEAR(max_shear(p), m.max_shear, tol);
  EXPECT_NEAR(von_mises(p), m.von_mises, tol);
  EXPECT_NEAR(octahedral_normal(p), m.oct_normal, tol);
  EXPECT_NEAR(octahedral_shear(p), m.oct_shear, tol);
  const MohrCircles c = mohr_circles(p);
  EXPECT_NEAR(c.c12.centre, m.c12.centre, tol);
  EXPECT_NEAR(c.c12.radius, m.c12.radius, tol);
  EXPECT_NEAR(c.c23.centre, m.c23.centre, tol);
  EXPECT_NEAR(c.c23.radius, m.c23.radius, tol);
  EXPECT_NEAR(c.c13.centre, m.c13.centre, tol);
  EXPECT_NEAR(c.c13.radius, m.c13.radius, tol);
  EXPECT_GE(c.c12.radius, 0.0);
  EXPECT_GE(c.c23.radius, 0.0);
}

INSTANTIATE_TEST_SUITE_P(States, PrincipalMeasures, ::testing::ValuesIn(kMeasures),
                         [](const auto& info) { return info.param.name; });

// A strain tensor holds the tensorial shear: the user's gamma xy = 0.002 is 0.001 in TENS,
// the principal strains are +-0.001 and gamma max = epsilon1 - epsilon3 = 0.002 again (to
// the single-precision value 0.002 has), twice the tensorial maximum shear.
TEST(PrincipalStrain, GammaMaxIsTheEngineeringShear) {
  const rotation::Mat3 strain = tensor(0, 0, 0, rotation::halved(0.002f), 0, 0);
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(strain, p));
  EXPECT_NEAR(p.value[0], 0.001, 1e-10);
  EXPECT_NEAR(p.value[2], -0.001, 1e-10);
  EXPECT_NEAR(max_engineering_shear_strain(p), 0.002, 1e-10);
  // epsilon x 1e-3 and gamma yz 4e-4: principal strains 1e-3, 2e-4, -2e-4, gamma max
  // 1.2e-3.
  const rotation::Mat3 mixed = tensor(1e-3f, 0, 0, 0, 0, rotation::halved(4e-4f));
  ASSERT_TRUE(principal_values_and_directions(mixed, p));
  EXPECT_NEAR(max_engineering_shear_strain(p), 1.2e-3, 1e-10);
}

// The octahedral plane of the principal axes, normal (1, 1, 1), carries the octahedral
// stresses; the principal axes carry their values and no shear; an unnormalised normal is
// scaled first; a zero normal has no plane.
TEST(PrincipalMohr, PlanePointsInClosedForm) {
  const rotation::Mat3 d = tensor(28, 5, -22, 0, 0, 0);
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(d, p));
  const PlanePoint oct = plane_point(d, {1, 1, 1});
  EXPECT_NEAR(oct.normal, octahedral_normal(p), 1e-13);
  EXPECT_NEAR(oct.shear, octahedral_shear(p), 1e-13);
  EXPECT_NEAR(oct.normal, 11.0 / 3, 1e-13);
  EXPECT_NEAR(oct.shear, std::sqrt(3758.0) / 3, 1e-13);

  const rotation::Mat3 t = tensor(10, -4, 5, 24, 0, 0);
  ASSERT_TRUE(principal_values_and_directions(t, p));
  for (int k = 0; k < 3; ++k) {
    const PlanePoint on_axis = plane_point(t, p.axis[k]);
    EXPECT_NEAR(on_axis.normal, p.value[k], 1e-13) << k;
    EXPECT_NEAR(on_axis.shear, 0.0, 1e-13) << k;
  }
  const PlanePoint x = plane_point(t, {2, 0, 0});
  EXPECT_EQ(x.normal, 10.0);
  EXPECT_EQ(x.shear, 24.0);
  const PlanePoint none = plane_point(t, {0, 0, 0});
  EXPECT_TRUE(std::isnan(none.normal));
  EXPECT_TRUE(std::isnan(none.shear));
}

// A small shear beside a large normal stress: hydrostatic 1e6 with tau xy 1e-3. On x the
// point is (1e6, 1e-3); |Tn|^2 - normal^2 would lose the shear entirely (1e12 + 1e-6 -
// 1e12), the length of the shear vector keeps it.
TEST(PrincipalMohr, SmallShearBesideLargeNormalStress) {
  const rotation::Mat3 t = tensor(1e6f, 1e6f, 1e6f, 1e-3f, 0, 0);
  const PlanePoint x = plane_point(t, {1, 0, 0});
  EXPECT_EQ(x.normal, 1e6);
  EXPECT_NEAR(x.shear, static_cast<double>(1e-3f), 1e-15);
}

// The points of the old axes are (T(i,i), shear of row i); those of the new axes are the
// program's TENSN the same way, to its single-precision roundings. The typical run:
// TETA 30, BETA 45, PSI 60; sigma 10, 20, 30; tau 2, 3, 4.
TEST(PrincipalMohr, AxisPointsOfTheTypicalRun) {
  const rotation::Mat3 tens = tensor(10, 20, 30, 2, 3, 4);
  const AxisPoints points = axis_points(tens, program_dcm(30, 45, 60));
  const double old_expected[3][2] = {
      {10, std::sqrt(4.0 + 9.0)}, {20, std::sqrt(4.0 + 16.0)}, {30, std::sqrt(9.0 + 16.0)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(points.old_axis[i].normal, old_expected[i][0], 1e-13) << i;
    EXPECT_NEAR(points.old_axis[i].shear, old_expected[i][1], 1e-13) << i;
  }
  const rotation::Mat3 tensn = program_rotated(tens, 30, 45, 60);
  for (int i = 1; i <= 3; ++i) {
    double shear2 = 0;
    for (int j = 1; j <= 3; ++j) {
      if (j == i) continue;
      const double member = i < j ? tensn(i, j) : tensn(j, i);
      shear2 += member * member;
    }
    EXPECT_NEAR(points.new_axis[i - 1].normal, tensn(i, i), 1e-5 * 30) << i;
    EXPECT_NEAR(points.new_axis[i - 1].shear, std::sqrt(shear2), 1e-5 * 30) << i;
  }
}

// Mohr's theorem: every plane's point lies on or inside the largest circle and on or
// outside the two smaller ones. Seeded random tensors and normals, and the planes of the
// old and new axes.
TEST(PrincipalMohr, EveryPointLiesInTheMohrRegion) {
  testing::RandomTensors random(4242u);
  std::mt19937 gen(99u);
  std::uniform_real_distribution<double> component(-1.0, 1.0);
  std::uniform_int_distribution<int> degrees(-360, 360);
  const auto inside = [](const Circle& c, const PlanePoint& q) {
    const double dn = q.normal - c.centre;
    return dn * dn + q.shear * q.shear - c.radius * c.radius;
  };
  for (int i = 0; i < 2000 && !HasFailure(); ++i) {
    const rotation::Mat3 t = random.next();
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(t, p));
    const MohrCircles c = mohr_circles(p);
    const double tol = 1e-12 * scale_of(t) * scale_of(t);
    const AxisPoints axes = axis_points(
        t, program_dcm(static_cast<float>(degrees(gen)), static_cast<float>(degrees(gen)),
                       static_cast<float>(degrees(gen))));
    PlanePoint q[8] = {axes.old_axis[0], axes.old_axis[1], axes.old_axis[2],
                       axes.new_axis[0], axes.new_axis[1], axes.new_axis[2]};
    q[6] = plane_point(t, {component(gen), component(gen), component(gen)});
    q[7] = plane_point(t, {component(gen), component(gen), component(gen)});
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(::testing::Message() << "case " << i << ", plane " << k);
      EXPECT_LE(inside(c.c13, q[k]), tol);
      EXPECT_GE(inside(c.c12, q[k]), -tol);
      EXPECT_GE(inside(c.c23, q[k]), -tol);
      EXPECT_GE(q[k].shear, 0.0);
    }
    // tau oct = sqrt(2)/3 von Mises, for every tensor.
    EXPECT_NEAR(octahedral_shear(p), std::sqrt(2.0) / 3 * von_mises(p), 1e-13 * scale_of(t));
  }
}

}  // namespace
}  // namespace principal
