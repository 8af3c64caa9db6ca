// The angles that take x-y-z to the principal axes, the quarter-turn rule, and the
// frames of the three rotations step by step, against the definitions of the rotations
// and against the program's DCOSINE and ROTATE3.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "principal/principal.h"
#include "rotation/rotation.h"
#include "tests/principal/helpers.h"

namespace principal {
namespace {

using testing::program_dcm;
using testing::scale_of;
using testing::tensor;

using Rows = double[3][3];

// R3 R2 R1 in double precision from the definitions: R1 (TETA about z) rows (ct, st, 0),
// (-st, ct, 0), (0, 0, 1); R2 (BETA about x') rows (1, 0, 0), (0, cb, sb), (0, -sb, cb);
// R3 (PSI about y'') rows (cp, 0, -sp), (0, 1, 0), (sp, 0, cp). Angles in degrees.
void definition(double teta, double beta, double psi, Rows& l) {
  const double k = std::numbers::pi / 180.0;
  const double ct = std::cos(teta * k), st = std::sin(teta * k);
  const double cb = std::cos(beta * k), sb = std::sin(beta * k);
  const double cp = std::cos(psi * k), sp = std::sin(psi * k);
  const Rows r1 = {{ct, st, 0}, {-st, ct, 0}, {0, 0, 1}};
  const Rows r2 = {{1, 0, 0}, {0, cb, sb}, {0, -sb, cb}};
  const Rows r3 = {{cp, 0, -sp}, {0, 1, 0}, {sp, 0, cp}};
  Rows r21;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r21[i][j] = r2[i][0] * r1[0][j] + r2[i][1] * r1[1][j] + r2[i][2] * r1[2][j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      l[i][j] = r3[i][0] * r21[0][j] + r3[i][1] * r21[1][j] + r3[i][2] * r21[2][j];
    }
  }
}

// The program's DCM of the angles, as a run with them typed would compute it.
rotation::Mat3 dcm_of(const EulerAngles& e) {
  return program_dcm(static_cast<float>(e.teta), static_cast<float>(e.beta),
                     static_cast<float>(e.psi));
}

// Rows of the program's DCM against the given rows. The angles are rounded to single
// precision (half a unit in the last place of 180 degrees is 1.3e-7 radians) and
// DCOSINE rounds every element: together well under 1e-6.
void expect_dcm_rows(const rotation::Mat3& dcm, const double (&rows)[3][3], double tol = 1e-6) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(static_cast<double>(dcm(i + 1, j + 1)), rows[i][j], tol) << i + 1 << "," << j + 1;
    }
  }
}

struct Triple {
  double teta, beta, psi;
};

// Angles inside the ranges the rule gives (TETA, PSI in (-180, 180], BETA in (-90, 90))
// come back as they were.
TEST(PrincipalEuler, DefinitionRowsGiveTheirAnglesBack) {
  const Triple cases[] = {
      {30, 45, 60},    {0, 0, 0},       {-170, -89.9, 179},     {180, 10, -20},        {90, 0, 0},
      {0, 89.9999, 0}, {-45, -30, 180}, {12.5, 67.25, -123.75}, {179.99, -1, -179.99},
  };
  for (const Triple& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.teta << " " << c.beta << " " << c.psi);
    Rows l;
    definition(c.teta, c.beta, c.psi, l);
    const EulerAngles e = euler_angles(l);
    EXPECT_FALSE(e.quarter_turn);
    EXPECT_NEAR(e.teta, c.teta, 1e-9);
    EXPECT_NEAR(e.beta, c.beta, 1e-9);
    EXPECT_NEAR(e.psi, c.psi, 1e-9);
  }
}

// With BETA = +-90 only TETA + PSI (BETA = 90) or TETA - PSI (BETA = -90) is fixed by the
// rows; the rule gives BETA exactly +-90, PSI = 0 and TETA the remaining sum or
// difference. Also within 1e-7 degrees of the quarter turn (cos BETA 1.7e-9, below the
// bound); 1e-4 degrees off (cos BETA 1.7e-6) the general formulas hold.
TEST(PrincipalEuler, QuarterTurnRule) {
  struct QuarterCase {
    Triple in;
    Triple out;
    bool quarter_turn;
  };
  const QuarterCase cases[] = {
      {{50, 90, 20}, {70, 90, 0}, true},          {{50, -90, 20}, {30, -90, 0}, true},
      {{-100, 90, -100}, {160, 90, 0}, true},  // -200 taken into (-180, 180]
      {{0, -90, 0}, {0, -90, 0}, true},           {{50, 90 - 1e-7, 20}, {70, 90, 0}, true},
      {{50, -90 + 1e-7, 20}, {30, -90, 0}, true}, {{50, 90 - 1e-4, 20}, {50, 90 - 1e-4, 20}, false},
  };
  for (const QuarterCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.teta << " " << c.in.beta << " " << c.in.psi);
    Rows l;
    definition(c.in.teta, c.in.beta, c.in.psi, l);
    const EulerAngles e = euler_angles(l);
    EXPECT_EQ(e.quarter_turn, c.quarter_turn);
    EXPECT_NEAR(e.teta, c.out.teta, 1e-6);
    EXPECT_NEAR(e.beta, c.out.beta, 1e-9);
    EXPECT_NEAR(e.psi, c.out.psi, 1e-6);
    if (c.quarter_turn) {
      EXPECT_EQ(std::fabs(e.beta), 90.0);
      EXPECT_EQ(e.psi, 0.0);
    }
    // Whichever branch, the angles reproduce the rows.
    Rows back;
    definition(e.teta, e.beta, e.psi, back);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(back[i][j], l[i][j], 1e-8) << i << j;
    }
  }
}

// TETA and PSI stay in (-180, 180] where a direction cosine is a zero of either sign, and
// no angle is a negative zero.
TEST(PrincipalEuler, HalfTurnsAndZerosTakeOneForm) {
  // Left as they come, the identity's angles would be negative zeros: TETA from
  // -DCM(2,1) = -0, PSI from -DCM(1,3) = -0, BETA from DCM(2,3) = -0.
  const Rows identity = {{1, 0, 0}, {0, 1, -0.0}, {0, 0, 1}};
  EulerAngles e = euler_angles(identity);
  EXPECT_FALSE(std::signbit(e.teta));
  EXPECT_FALSE(std::signbit(e.beta));
  EXPECT_FALSE(std::signbit(e.psi));
  // TETA = 180: DCM(2,1) = -cos BETA sin TETA is a zero; TETA comes out 180 for either
  // sign of it.
  for (double zero : {0.0, -0.0}) {
    const Rows half_teta = {{-1, zero, 0}, {zero, -1, 0}, {0, 0, 1}};
    e = euler_angles(half_teta);
    EXPECT_EQ(e.teta, 180.0);
    EXPECT_EQ(e.beta, 0.0);
    EXPECT_EQ(e.psi, 0.0);
    const Rows half_psi = {{-1, 0, zero}, {0, 1, 0}, {zero, 0, -1}};
    e = euler_angles(half_psi);
    EXPECT_EQ(e.teta, 0.0);
    EXPECT_EQ(e.beta, 0.0);
    EXPECT_EQ(e.psi, 180.0);
  }
}

TEST(PrincipalEuler, NonFiniteRowsGiveNaN) {
  Rows l = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  l[2][1] = std::numeric_limits<double>::quiet_NaN();
  const EulerAngles e = euler_angles(l);
  EXPECT_TRUE(std::isnan(e.teta));
  EXPECT_TRUE(std::isnan(e.beta));
  EXPECT_TRUE(std::isnan(e.psi));
  EXPECT_FALSE(e.quarter_turn);
}

// sigma x 10, sigma y -4, tau xy 24, sigma z 5: n2 = z, so BETA is a quarter turn: TETA =
// atan2(3, 4), BETA = 90, PSI = 0, and the program's DCOSINE of those angles has the
// triad for rows.
TEST(PrincipalEuler, PlaneStressIsAQuarterTurn) {
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(tensor(10, -4, 5, 24, 0, 0), p));
  const EulerAngles e = angles_to_principal(p);
  EXPECT_TRUE(e.quarter_turn);
  EXPECT_NEAR(e.teta, std::atan2(3.0, 4.0) * 180.0 / std::numbers::pi, 1e-12);
  EXPECT_EQ(e.beta, 90.0);
  EXPECT_EQ(e.psi, 0.0);
  expect_dcm_rows(dcm_of(e), p.axis);
}

// The angles to the principal axes of a tensor, typed into a run: the program's DCM has
// the triad for rows, and its TENSN is diagonal with the principal values on the
// diagonal, up to the single-precision roundings of the angles and of the rotation.
void expect_run_reaches_principal_axes(const rotation::Mat3& t) {
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(t, p));
  const EulerAngles e = angles_to_principal(p);
  EXPECT_GE(e.beta, -90.0);
  EXPECT_LE(e.beta, 90.0);
  EXPECT_GT(e.teta, -180.0);
  EXPECT_LE(e.teta, 180.0);
  EXPECT_GT(e.psi, -180.0);
  EXPECT_LE(e.psi, 180.0);
  const rotation::Mat3 dcm = dcm_of(e);
  expect_dcm_rows(dcm, p.axis);
  rotation::Mat3 tensn;
  rotation::ROTATE3(t, tensn, dcm);
  const double tol = 1e-5 * scale_of(t);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(static_cast<double>(tensn(i, j)), i == j ? p.value[i - 1] : 0.0, tol)
          << i << "," << j;
    }
  }
}

TEST(PrincipalEuler, RunWithTheAnglesReachesThePrincipalAxes) {
  const rotation::Mat3 states[] = {
      tensor(10, 20, 30, 2, 3, 4),  // the typical run's stresses
      tensor(1, 2, 3, 0, 0, 0),    tensor(0, 0, 0, 5, 0, 0),
      tensor(0, 0, 0, 1, 1, 1),    tensor(-4, -4, -4, 0, 0, 0),
      tensor(100, 0, 0, 0, 0, 0),  tensor(0, 3, -5, 0, 0, 2),
      tensor(0, 0, 0, 0, -3, 0),   tensor(1e-3f, -2e-3f, 5e-4f, 1e-3f, -1e-3f, 2e-4f),
  };
  for (const rotation::Mat3& t : states) {
    SCOPED_TRACE(::testing::Message() << t(1, 1) << " " << t(2, 2) << " " << t(3, 3) << " "
                                      << t(1, 2) << " " << t(1, 3) << " " << t(2, 3));
    expect_run_reaches_principal_axes(t);
  }
  testing::RandomTensors random(150615u);
  for (int i = 0; i < 1000 && !HasFailure(); ++i) {
    SCOPED_TRACE(::testing::Message() << "random case " << i);
    expect_run_reaches_principal_axes(random.next());
  }
}

// The typical run's stresses: a run with the angles to the principal axes reports the
// invariants (60, 1071, 5588) of the stresses as typed, to single precision.
TEST(PrincipalEuler, TypicalRunAtThePrincipalAngles) {
  const rotation::Mat3 tens = tensor(10, 20, 30, 2, 3, 4);
  Principal p;
  ASSERT_TRUE(principal_values_and_directions(tens, p));
  rotation::Mat3 tensn;
  rotation::ROTATE3(tens, tensn, dcm_of(angles_to_principal(p)));
  rotation::Vec3 tinv;
  rotation::INVAR(tensn, tinv);
  EXPECT_NEAR(tinv(1), 60.0, 1e-4);
  EXPECT_NEAR(tinv(2), 1071.0, 1e-3);
  EXPECT_NEAR(tinv(3), 5588.0, 1e-2);
}

// The frames: x-y-z; x'-y'-z' after TETA about z; x''-y''-z'' after BETA about x';
// x'''-y'''-z''' after PSI about y''. Each rotation keeps its own axis; each frame is
// orthonormal and right-handed; the last one is the program's DCM.
void expect_sound_frames(const Frames& f) {
  for (int s = 0; s < 4; ++s) {
    const auto& a = f.axes[s];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(testing::dot(a[i], a[j]), i == j ? 1.0 : 0.0, 1e-15) << s << i << j;
      }
    }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-15) << "frame " << s;
  }
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(f.axes[0][i][c], i == c ? 1.0 : 0.0);
    }
    EXPECT_EQ(f.axes[1][2][i], f.axes[0][2][i]) << "z' = z";
    EXPECT_EQ(f.axes[2][0][i], f.axes[1][0][i]) << "x'' = x'";
    EXPECT_EQ(f.axes[3][1][i], f.axes[2][1][i]) << "y''' = y''";
  }
}

TEST(PrincipalFrames, LastFrameIsTheProgramsDcm) {
  const float cases[][3] = {{30, 45, 60}, {0, 0, 0},      {90, 0, 0},     {0, 90, 0},
                            {0, 0, 90},   {180, -90, 45}, {358, 1, -359}, {-720, 33.3f, 1e3f}};
  for (const auto& a : cases) {
    SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    const Frames f = rotation_frames(rotation::to_radians(a[0]), rotation::to_radians(a[1]),
                                     rotation::to_radians(a[2]));
    expect_sound_frames(f);
    expect_dcm_rows(program_dcm(a[0], a[1], a[2]), f.axes[3]);
  }
  std::mt19937 gen(1515u);
  std::uniform_real_distribution<double> degrees(-720.0, 720.0);
  for (int i = 0; i < 2000 && !HasFailure(); ++i) {
    const float a[3] = {static_cast<float>(degrees(gen)), static_cast<float>(degrees(gen)),
                        static_cast<float>(degrees(gen))};
    SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    const Frames f = rotation_frames(rotation::to_radians(a[0]), rotation::to_radians(a[1]),
                                     rotation::to_radians(a[2]));
    expect_sound_frames(f);
    expect_dcm_rows(program_dcm(a[0], a[1], a[2]), f.axes[3]);
  }
}

// Single rotations in closed form. The radian angles are the program's single-precision
// values (30 degrees: 0.52359879, 1.4e-8 above pi/6; 90 degrees: 4.4e-8 above pi/2).
TEST(PrincipalFrames, SingleRotationsInClosedForm) {
  const double h = std::sqrt(3.0) / 2.0;
  const float r30 = rotation::to_radians(30);
  const float r90 = rotation::to_radians(90);
  Frames f = rotation_frames(r30, 0, 0);
  const Rows teta30 = {{h, 0.5, 0}, {-0.5, h, 0}, {0, 0, 1}};
  for (int s = 1; s <= 3; ++s) {
    for (int i = 0; i < 3; ++i) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(f.axes[s][i][c], teta30[i][c], 5e-8) << s << i << c;
    }
  }
  // BETA 90 about x': y'' = z, z'' = -y.
  f = rotation_frames(0, r90, 0);
  const Rows beta90 = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  // PSI 90 about y'': x''' = -z, z''' = x.
  const Rows psi90 = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(f.axes[2][i][c], beta90[i][c], 5e-8) << i << c;
      EXPECT_NEAR(rotation_frames(0, 0, r90).axes[3][i][c], psi90[i][c], 5e-8) << i << c;
    }
  }
  // TETA 90 then BETA 90: x' = y, and y'' = z' = z, z'' = -y' = x.
  f = rotation_frames(r90, r90, 0);
  const Rows both = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(f.axes[2][i][c], both[i][c], 1e-7) << i << c;
  }
}

}  // namespace
}  // namespace principal
