// The eigen-solution: principal values of stress states known in closed form, the
// triad's soundness (orthonormal, right-handed, signed by the rule, T n = sigma n) also
// for repeated roots, the invariants against the program's INVAR, and tensors rotated
// by the program's DCOSINE and ROTATE3.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "principal/principal.h"
#include "rotation/model.h"
#include "rotation/rotation.h"
#include "tests/principal/helpers.h"

namespace principal {
namespace {

using testing::expect_sound_triad;
using testing::program_dcm;
using testing::program_rotated;
using testing::scale_of;
using testing::tensor;

struct ClosedForm {
  std::string name;
  float sx, sy, sz, txy, txz, tyz;
  double s1, s2, s3;
};

// Principal values in closed form: a diagonal in any order; hydrostatic; uniaxial;
// pure shear in each plane (+tau, 0, -tau); plane stress (sx + sy)/2 +- sqrt(((sx -
// sy)/2)^2 + tau^2) beside the third normal stress; equal shears on all three planes,
// tau (J - I) with J all ones, whose values are 2 tau, -tau, -tau (a repeated root
// without a zero member).
const ClosedForm kStates[] = {
    {"diagonal", 1, 2, 3, 0, 0, 0, 3, 2, 1},
    {"diagonal_mixed_signs", -5, 7, 0, 0, 0, 0, 7, 0, -5},
    {"hydrostatic", -4, -4, -4, 0, 0, 0, -4, -4, -4},
    {"uniaxial_x", 100, 0, 0, 0, 0, 0, 100, 0, 0},
    {"uniaxial_z_compression", 0, 0, -50, 0, 0, 0, 0, 0, -50},
    {"pure_shear_xy", 0, 0, 0, 5, 0, 0, 5, 0, -5},
    {"pure_shear_xz", 0, 0, 0, 0, -3, 0, 3, 0, -3},
    {"pure_shear_yz", 0, 0, 0, 0, 0, 0.25f, 0.25, 0, -0.25},
    {"plane_stress_3_4_5", 10, -4, 0, 24, 0, 0, 28, 0, -22},
    {"plane_stress_with_sigma_z", 10, -4, 5, 24, 0, 0, 28, 5, -22},
    {"plane_stress_tensile", 50, 10, 0, 15, 0, 0, 55, 5, 0},
    {"plane_stress_irrational", 1, 2, 0, 1, 0, 0, 1.5 + std::sqrt(1.25), 1.5 - std::sqrt(1.25), 0},
    {"plane_stress_yz", 0, 3, -5, 0, 0, 2, -1 + std::sqrt(16.0 + 4.0), 0,
     -1 - std::sqrt(16.0 + 4.0)},
    {"equal_biaxial_with_shear", 3, 3, -7, 2, 0, 0, 5, 1, -7},
    {"equal_shears", 0, 0, 0, 1, 1, 1, 2, -1, -1},
    {"equal_shears_on_pressure", 10, 10, 10, -2, -2, -2, 12, 12, 6},
    // Near the ends of the single-precision range (the members as stored).
    {"tiny", 1e-30f, 0, 0, 0, 0, 3e-30f, double{3e-30f}, double{1e-30f}, -double{3e-30f}},
    {"subnormal_shear", 0, 0, 0, 0, 0x1p-149f, 0, 0x1p-149, 0, -0x1p-149},
    {"huge", 3e38f, -3e38f, 0, 0, 0, 0, double{3e38f}, 0, -double{3e38f}},
};

// A failed case is named, not dumped byte by byte.
void PrintTo(const ClosedForm& c, std::ostream* os) {
  *os << c.name;
}

class PrincipalClosedForm : public ::testing::TestWithParam<ClosedForm> {};

TEST_P(PrincipalClosedForm, ValuesTriadAndInvariants) {
  const ClosedForm& c = GetParam();
  const rotation::Mat3 t = tensor(c.sx, c.sy, c.sz, c.txy, c.txz, c.tyz);
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(t, p));
  const double scale = scale_of(t);
  // The single-precision members are the exact inputs; the expected values are exact
  // or closed forms in double, so only double-precision error remains.
  const double tol = 1e-14 * scale;
  EXPECT_NEAR(p.value[0], c.s1, tol);
  EXPECT_NEAR(p.value[1], c.s2, tol);
  EXPECT_NEAR(p.value[2], c.s3, tol);
  expect_sound_triad(t, p);
}

INSTANTIATE_TEST_SUITE_P(States, PrincipalClosedForm, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return info.param.name; });

// Axes known in closed form, each signed by the rule.
TEST(PrincipalAxes, DiagonalAndPlaneStress) {
  Principal p;
  // Distinct diagonal values in ascending order: the axes come sorted, z, y, x; z x y is
  // -x, so n3 = -x.
  ASSERT_TRUE(principal_values_and_directions(tensor(1, 2, 3, 0, 0, 0), p));
  const double expected_diag[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.axis[k][i], expected_diag[k][i]) << k << i;
  }
  // Hydrostatic: nothing to rotate, the axes stay x, y, z.
  ASSERT_TRUE(principal_values_and_directions(tensor(7, 7, 7, 0, 0, 0), p));
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.axis[k][i], k == i ? 1.0 : 0.0) << k << i;
  }
  // sigma x 10, sigma y -4, tau xy 24, sigma z 5: the 3-4-5 triangle.
  ASSERT_TRUE(principal_values_and_directions(tensor(10, -4, 5, 24, 0, 0), p));
  const double expected_plane[3][3] = {{0.8, 0.6, 0}, {0, 0, 1}, {0.6, -0.8, 0}};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.axis[k][i], expected_plane[k][i], 1e-15) << k << i;
  }
  // Pure shear: n1 along (1, 1, 0), n3 = n1 x z along (1, -1, 0).
  ASSERT_TRUE(principal_values_and_directions(tensor(0, 0, 0, 5, 0, 0), p));
  const double h = std::sqrt(0.5);
  const double expected_shear[3][3] = {{h, h, 0}, {0, 0, 1}, {h, -h, 0}};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.axis[k][i], expected_shear[k][i], 1e-15) << k << i;
  }
}

// The tie of the sign rule: n1 of tau xy = -5 lies along (1, -1, 0): both components as
// large, the x component decides and is positive.
TEST(PrincipalAxes, SignRuleTieGoesToTheFirstComponent) {
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(tensor(0, 0, 0, -5, 0, 0), p));
  EXPECT_NEAR(p.value[0], 5.0, 1e-14);
  EXPECT_NEAR(p.axis[0][0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(p.axis[0][1], -std::sqrt(0.5), 1e-15);
  EXPECT_EQ(p.axis[0][2], 0.0);
}

// A near tie: sigma y one unit in the last place off sigma x beside a large shear turns
// n1 by about 3e-14 off (1, -1, 0), to either side. Both components still count as
// equally large, so the x component is positive on both sides, and the drawn axis does
// not flip with the last bit of the input.
TEST(PrincipalAxes, SignRuleNearTieGoesToTheFirstComponent) {
  const float one = 1.0f;
  for (const float sy : {std::nextafter(one, 2.0f), std::nextafter(one, 0.0f)}) {
    const rotation::Mat3 t = tensor(one, sy, 0, -1e6f, 0, 0);
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(t, p));
    expect_sound_triad(t, p);
    EXPECT_NE(std::fabs(p.axis[0][0]), std::fabs(p.axis[0][1])) << "not a near tie";
    EXPECT_NEAR(std::fabs(p.axis[0][0]), std::sqrt(0.5), 1e-12);
    EXPECT_GT(p.axis[0][0], 0.0) << sy;
    EXPECT_LT(p.axis[0][1], 0.0) << sy;
  }
}

// Only the diagonal and the members above it are read, as INVAR reads them.
TEST(PrincipalAxes, MembersBelowTheDiagonalAreIgnored) {
  rotation::Mat3 t = tensor(10, -4, 5, 24, 0, 0);
  t(2, 1) = 1000;
  t(3, 1) = -7;
  t(3, 2) = std::numeric_limits<float>::quiet_NaN();
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(t, p));
  EXPECT_NEAR(p.value[0], 28.0, 1e-13);
  EXPECT_NEAR(p.value[1], 5.0, 1e-13);
  EXPECT_NEAR(p.value[2], -22.0, 1e-13);
}

TEST(PrincipalAxes, NonFiniteMemberIsRejected) {
  const float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (const rotation::Mat3& t : {tensor(kNaN, 0, 0, 0, 0, 0), tensor(1, 2, 3, 0, kInf, 0),
                                  tensor(1, 2, -kInf, 0, 0, 0), tensor(1, 2, 3, 0, 0, kNaN)}) {
    Principal p;
    p.value[0] = 1.0;
    EXPECT_FALSE(principal_values_and_directions(t, p));
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isnan(p.value[k]));
      for (double x : p.axis[k]) EXPECT_TRUE(std::isnan(x));
    }
  }
}

// The invariants from the principal values, I1 = s1 + s2 + s3, I2 = s1 s2 + s2 s3 +
// s3 s1, I3 = s1 s2 s3, against the program's INVAR of the same tensor. INVAR rounds
// its double-precision result once to single precision: the two agree within half a
// unit in the last place of that single-precision value, plus the double-precision
// error of both sides (relative 1e-13 of the largest term, scale^k).
void expect_invariants_of(const rotation::Mat3& t, const Principal& p) {
  rotation::Vec3 tinv;
  rotation::INVAR(t, tinv);
  const double s1 = p.value[0];
  const double s2 = p.value[1];
  const double s3 = p.value[2];
  const double from_values[3] = {s1 + s2 + s3, s1 * s2 + s2 * s3 + s3 * s1, s1 * s2 * s3};
  const double scale = 3.0 * scale_of(t);
  for (int k = 0; k < 3; ++k) {
    const float program = tinv(k + 1);
    if (!std::isfinite(program)) {
      // Beyond the single-precision range: INVAR stores an infinity of the same sign.
      EXPECT_EQ(rotation::round_to_single(from_values[k]), program) << "invariant " << k + 1;
      continue;
    }
    const double half_ulp =
        0.5 * (static_cast<double>(std::nextafter(std::fabs(program), HUGE_VALF)) -
               std::fabs(static_cast<double>(program)));
    const double tol = half_ulp + 1e-13 * std::pow(scale, k + 1);
    EXPECT_NEAR(from_values[k], static_cast<double>(program), tol) << "invariant " << k + 1;
  }
}

TEST(PrincipalInvariants, ClosedFormStatesMatchInvar) {
  for (const ClosedForm& c : kStates) {
    SCOPED_TRACE(c.name);
    const rotation::Mat3 t = tensor(c.sx, c.sy, c.sz, c.txy, c.txz, c.tyz);
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(t, p));
    expect_invariants_of(t, p);
  }
}

// The typical run: TETA 30, BETA 45, PSI 60; sigma 10, 20, 30; tau xy 2, tau xz 3, tau yz
// 4. The report's TINV = (60, 1071, 5587.9995), third invariant 45AE9FFF, is that of
// the program's TENSN; the exact invariants of TENS are (60, 1071, 5588).
TEST(PrincipalInvariants, TypicalRunReproducesTheReportsInvariants) {
  const rotation::Mat3 tens = tensor(10, 20, 30, 2, 3, 4);
  const rotation::Mat3 tensn = program_rotated(tens, 30, 45, 60);
  rotation::Vec3 tinv;
  rotation::INVAR(tensn, tinv);
  ASSERT_EQ(tinv(1), 60.0f);
  ASSERT_EQ(tinv(2), 1071.0f);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(tinv(3)), 0x45AE9FFFu);

  Principal old_axes;
  ASSERT_TRUE(principal_values_and_directions(tens, old_axes));
  const double* s = old_axes.value;
  EXPECT_NEAR(s[0] + s[1] + s[2], 60.0, 1e-12);
  EXPECT_NEAR(s[0] * s[1] + s[1] * s[2] + s[2] * s[0], 1071.0, 1e-10);
  EXPECT_NEAR(s[0] * s[1] * s[2], 5588.0, 1e-9);
  expect_sound_triad(tens, old_axes);

  Principal new_axes;
  ASSERT_TRUE(principal_values_and_directions(tensn, new_axes));
  expect_invariants_of(tensn, new_axes);
  // Rounded as INVAR stores them, the invariants from the values are the report's.
  const double* n = new_axes.value;
  EXPECT_EQ(rotation::round_to_single(n[0] + n[1] + n[2]), 60.0f);
  EXPECT_EQ(rotation::round_to_single(n[0] * n[1] + n[1] * n[2] + n[2] * n[0]), 1071.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(rotation::round_to_single(n[0] * n[1] * n[2])),
            0x45AE9FFFu);
  expect_sound_triad(tensn, new_axes);
  // The program's rotation changes the values only by its single-precision roundings.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], s[k], 1e-5 * 30) << k;
}

// A diagonal tensor d rotated by the program: TENSN = DCM d DCM^T, whose principal values
// are d and whose principal axes (in the new coordinates) are the columns of DCM. The
// program's roundings perturb the members by a few units in the last single-precision
// place of the largest value, and an axis by that over the gap to the nearest other
// value.
struct Rotated {
  float d1, d2, d3;  // distinct, descending
  float teta, beta, psi;
};

TEST(PrincipalRotated, DistinctDiagonalGivesTheColumnsOfDcm) {
  const Rotated cases[] = {
      {30, 5, -10, 30, 45, 60},
      {100, 0, -100, 90, 0, 0},
      {3, 2, 1, 10, -80, 200},
      {1, -2, -3, 0, 90, 0},
      {1e-3f, -1e-3f, -5e-3f, 359, 1, -45},
      {4e4f, 1e4f, -2e4f, 123.5f, 67.25f, -12},
  };
  for (const Rotated& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.d1 << " " << c.d2 << " " << c.d3 << " at " << c.teta
                                      << " " << c.beta << " " << c.psi);
    const rotation::Mat3 dcm = program_dcm(c.teta, c.beta, c.psi);
    const rotation::Mat3 t =
        program_rotated(tensor(c.d1, c.d2, c.d3, 0, 0, 0), c.teta, c.beta, c.psi);
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(t, p));
    expect_sound_triad(t, p);
    expect_invariants_of(t, p);
    const double largest = std::fmax(std::fabs(c.d1), std::fabs(c.d3));
    const double d[3] = {c.d1, c.d2, c.d3};
    const double gap = std::fmin(c.d1 - c.d2, c.d2 - c.d3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p.value[k], d[k], 1e-6 * largest) << k;
      // n(k) = +-column k of DCM, component by component.
      const double along = p.axis[k][0] * dcm(1, k + 1) + p.axis[k][1] * dcm(2, k + 1) +
                           p.axis[k][2] * dcm(3, k + 1);
      const double sign = along > 0 ? 1.0 : -1.0;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.axis[k][i], sign * dcm(i + 1, k + 1), 2e-6 * largest / gap) << k << i;
      }
    }
  }
}

// Repeated roots after the program's rotation: uniaxial (a double root 0) and
// hydrostatic (a triple root). The values stay repeated to the rotation's roundings,
// and the triad is still orthonormal and right-handed.
TEST(PrincipalRotated, RepeatedRootsStillGiveASoundTriad) {
  const float angles[][3] = {{30, 45, 60}, {90, 0, 0}, {10, -80, 200}, {0, 90, 0}, {1, 2, 3}};
  for (const auto& a : angles) {
    SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    const rotation::Mat3 dcm = program_dcm(a[0], a[1], a[2]);

    const rotation::Mat3 uniaxial = program_rotated(tensor(100, 0, 0, 0, 0, 0), a[0], a[1], a[2]);
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(uniaxial, p));
    expect_sound_triad(uniaxial, p);
    EXPECT_NEAR(p.value[0], 100.0, 1e-4);
    EXPECT_NEAR(p.value[1], 0.0, 1e-4);
    EXPECT_NEAR(p.value[2], 0.0, 1e-4);
    const double along =
        p.axis[0][0] * dcm(1, 1) + p.axis[0][1] * dcm(2, 1) + p.axis[0][2] * dcm(3, 1);
    const double sign = along > 0 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.axis[0][i], sign * dcm(i + 1, 1), 1e-6) << i;

    const rotation::Mat3 pressure = program_rotated(tensor(-8, -8, -8, 0, 0, 0), a[0], a[1], a[2]);
    ASSERT_TRUE(principal_values_and_directions(pressure, p));
    expect_sound_triad(pressure, p);
    for (double v : p.value) EXPECT_NEAR(v, -8.0, 1e-5);
  }
}

// Seeded random tensors over twelve orders of magnitude, half with repeated roots.
TEST(PrincipalRandom, EveryTriadIsSoundAndReproducesInvar) {
  testing::RandomTensors random(20240615u);
  for (int i = 0; i < 3000; ++i) {
    const rotation::Mat3 t = random.next();
    Principal p;
    ASSERT_TRUE(principal_values_and_directions(t, p));
    SCOPED_TRACE(::testing::Message() << "case " << i);
    expect_sound_triad(t, p);
    expect_invariants_of(t, p);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace principal
