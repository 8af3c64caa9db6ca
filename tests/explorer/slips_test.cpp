// Hand calculations that make each usual slip, worked here from the textbook
// formulas in degrees (not by the explorer's code) and written with four decimals
// as a student would: each slip is named, and a right calculation is marked right.
#include "explorer/slips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "rotation/tensor.h"

namespace {

using explorer::Step;
using rotation::testing::tensor;

using M = std::array<std::array<double, 3>, 3>;

// The about_ functions take radians, so a right matrix multiplies its angle by this; the
// degrees-as-radians slips are made by leaving the factor out.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The axes turn, not the vector: row 0 is the new x axis in old coordinates, (cos a, sin a, 0).
// Negating a flips only the sines, which is the same as transposing.
M about_z(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}
M about_x(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
// The minus sits in the top row, opposite to the other two, because a positive turn about y takes
// z toward x: the new z axis is (sin a, 0, cos a).
M about_y(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
M mul(const M& a, const M& b) {
  // The braces zero p, which the loops need because they add into it.
  M p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) p[i][j] += a[i][k] * b[k][j];
  return p;
}
M tr(const M& a) {
  M t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

// Nine numbers typed with four decimals (or, for invariants, with `digits` significant).
struct Typed {
  std::string text[9];
  std::string_view view[9];
};
// Rounding is part of the test: cos 30 = 0.8660254 is handed over as 0.8660, so a right answer
// agrees only to the digits typed. Entries from n on keep empty text, which stands for a number
// not typed.
Typed typed(const double* v, int n, const char* form = "%.4f") {
  Typed t;
  for (int k = 0; k < n; ++k) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, form, v[k]);
    t.text[k] = buffer;
  }
  for (int k = 0; k < 9; ++k) t.view[k] = t.text[k];
  return t;
}
Typed typed(const M& m) {
  double v[9];
  // Row by row: k = 5 is row 1, column 2.
  for (int k = 0; k < 9; ++k) v[k] = m[k / 3][k % 3];
  return typed(v, 9);
}

constexpr double kTeta = 30, kBeta = 45, kPsi = 60;

// ITYPE stays at the Case default; tests for strain or a force set it on their own copy.
explorer::Case stress_case() {
  explorer::Case c;
  c.TETA = kTeta, c.BETA = kBeta, c.PSI = kPsi;
  c.TENS = tensor(10, 20, 30, 2, 3, 4);
  return c;
}

// These constants are initialised in the order they are defined, so R1, R2 and R3 have to stand
// before D, which multiplies them.
const M R1 = about_z(kTeta * kDegree), R2 = about_x(kBeta * kDegree), R3 = about_y(kPsi * kDegree);
// The rightmost factor acts first: TETA about z, then BETA about the turned x, then PSI about the
// turned y.
const M D = mul(mul(R3, R2), R1);
// The same tensor as in stress_case, in full symmetric form; change both together.
const M T = {{{10, 2, 3}, {2, 20, 4}, {3, 4, 30}}};

M rotate(const M& d, const M& t) {
  return mul(mul(d, t), tr(d));
}

// The masks are compared for equality, so a slip named in addition to the expected ones fails as
// well as one that is missed.
void expect_slip(const explorer::Case& c, Step step, const Typed& t, unsigned slips,
                 unsigned order = 0) {
  const explorer::Diagnosis d = explorer::diagnose(c, step, t.view);
  EXPECT_FALSE(d.right);
  EXPECT_EQ(d.slips, slips);
  EXPECT_EQ(d.order_mask, order);
}

TEST(Slips, RightCalculationsAreMarkedRight) {
  const explorer::Case c = stress_case();
  const std::pair<Step, M> right[] = {{Step::R1, R1},
                                      {Step::R2, R2},
                                      {Step::R3, R3},
                                      {Step::DCM, D},
                                      {Step::Transformed, rotate(D, T)}};
  for (const auto& [step, m] : right) {
    const explorer::Diagnosis d = explorer::diagnose(c, step, typed(m).view);
    EXPECT_TRUE(d.right) << static_cast<int>(step);
    EXPECT_EQ(d.slips, 0u);
    for (int k = 0; k < 9; ++k) {
      EXPECT_TRUE(d.marks[k] == explorer::Agreement::Same ||
                  d.marks[k] == explorer::Agreement::ToTypedDigits)
          << static_cast<int>(step) << " " << k;
    }
  }
  // The invariants by the textbook formulas of the x-y-z tensor: 60, 1071, 5588.
  const double invariants[3] = {60, 1071, 5588};
  // For the tensor 10, 20, 30 with shears 2, 3, 4 the second is 200 + 300 + 600 - (4 + 9 + 16) =
  // 1071 and the third 5840 - 96 - 156 = 5588.
  const explorer::Diagnosis d =
      explorer::diagnose(c, Step::Invariants, typed(invariants, 3, "%.1f").view);
  EXPECT_TRUE(d.right);
  // Only some numbers typed: those are checked.
  Typed some = typed(D);
  some.view[1] = some.view[5] = "";
  EXPECT_TRUE(explorer::diagnose(c, Step::DCM, some.view).right);
  // With nothing typed there is nothing wrong either, yet the answer must not count as right.
  Typed none;
  EXPECT_FALSE(explorer::diagnose(c, Step::DCM, none.view).right);
}

TEST(Slips, EachSlipOfTheMatricesIsNamed) {
  const explorer::Case c = stress_case();
  // For a single turn the transpose and the opposite angle give the same matrix, so both slips are
  // expected together.
  expect_slip(c, Step::R1, typed(tr(R1)), explorer::kTransposed | explorer::kOppositeSense);
  expect_slip(c, Step::R2, typed(about_x(-kBeta * kDegree)),
              explorer::kTransposed | explorer::kOppositeSense);
  expect_slip(c, Step::R3, typed(about_y(kPsi)), explorer::kDegreesAsRadians);
  // For the product the two slips part: transposing also reverses the order of the factors, while
  // negating the angles, as in the next check, keeps it.
  expect_slip(c, Step::DCM, typed(tr(D)), explorer::kTransposed);
  expect_slip(c, Step::DCM,
              typed(mul(mul(about_y(-kPsi * kDegree), about_x(-kBeta * kDegree)),
                        about_z(-kTeta * kDegree))),
              explorer::kOppositeSense);
  expect_slip(c, Step::DCM, typed(mul(mul(R1, R2), R3)), explorer::kFixedAxes);
  // The other orders, as explorer::kOrders names them.
  const M orders[4] = {mul(mul(R2, R3), R1), mul(mul(R3, R1), R2), mul(mul(R1, R3), R2),
                       mul(mul(R2, R1), R3)};
  // Three factors have six orders: R3 R2 R1 is right, R1 R2 R3 is the fixed-axes slip, and these
  // four are left. Bit k of the mask belongs to entry k, so R1 R3 R2 at k = 2 expects mask 4.
  for (unsigned k = 0; k < 4; ++k) {
    SCOPED_TRACE(explorer::kOrders[k]);
    expect_slip(c, Step::DCM, typed(orders[k]), explorer::kOtherOrder, 1u << k);
  }
  expect_slip(c, Step::DCM, typed(mul(mul(about_y(kPsi), about_x(kBeta)), about_z(kTeta))),
              explorer::kDegreesAsRadians);
}

TEST(Slips, EachSlipOfTheTensorIsNamed) {
  const explorer::Case c = stress_case();
  // This is the rotation done with the transpose of D in place of D.
  expect_slip(c, Step::Transformed, typed(mul(mul(tr(D), T), D)), explorer::kTransposed);
  expect_slip(c, Step::Transformed, typed(rotate(mul(mul(R1, R2), R3), T)), explorer::kFixedAxes);
  // Here the right-hand factor is D itself, so the result is not even symmetric in general.
  expect_slip(c, Step::Transformed, typed(mul(mul(D, T), D)), explorer::kForgotTranspose);

  // A strain tensor, typed shears 0.002, 0.004, 0.006 (tensorial 0.001, 0.002, 0.003).
  explorer::Case strain = c;
  strain.ITYPE = explorer::kStrain;
  // make_tensor halves the typed shears, so TENS holds the values of e below, not those of gamma.
  strain.TENS = explorer::make_tensor(explorer::kStrain, {0.001f, -0.002f, 0.0005f},
                                      {0.002f, 0.004f, 0.006f});
  const M e = {{{0.001, 0.001, 0.002}, {0.001, -0.002, 0.003}, {0.002, 0.003, 0.0005}}};
  const M gamma = {{{0.001, 0.002, 0.004}, {0.002, -0.002, 0.006}, {0.004, 0.006, 0.0005}}};
  // Seven decimals, because strains of about 0.001 would keep hardly a digit with four.
  auto typed7 = [](const M& m) {
    double v[9];
    for (int k = 0; k < 9; ++k) v[k] = m[k / 3][k % 3];
    return typed(v, 9, "%.7f");
  };
  EXPECT_TRUE(explorer::diagnose(strain, Step::Transformed, typed7(rotate(D, e)).view).right);
  // Doubled shears put in before the rotation spoil the normal components too; doubling them
  // afterwards, as in out below, leaves the diagonal right. That difference tells the two slips
  // apart.
  expect_slip(strain, Step::Transformed, typed7(rotate(D, gamma)), explorer::kEngineeringInTensor);
  M out = rotate(D, e);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) out[i][j] *= 2;
  expect_slip(strain, Step::Transformed, typed7(out), explorer::kEngineeringOut);

  // Invariants: the negative convention of the second one; strain with gamma.
  const double negative[3] = {60, -1071, 5588};
  expect_slip(c, Step::Invariants, typed(negative, 3, "%.1f"), explorer::kSecondInvariantSign);
  const double with_gamma[3] = {-0.0005,
                                0.001 * -0.002 + 0.001 * 0.0005 - 0.002 * 0.0005 -
                                    (0.002 * 0.002 + 0.004 * 0.004 + 0.006 * 0.006),
                                0};
  // The second value is -2.5e-6 - 56e-6 = -5.85e-5, against -1.65e-5 with tensorial shears, so it
  // needs the exponent form. Only two are typed; the third stays blank.
  Typed g = typed(with_gamma, 2, "%.4e");
  expect_slip(strain, Step::Invariants, g, explorer::kEngineeringInTensor);
}

// Within half a percent of the scale a wrong answer is close; two percent is not, and
// a slip two percent away is not named.
TEST(Slips, CloseIsWithinHalfAPercent) {
  const explorer::Case c = stress_case();
  struct {
    const char* name;
    M typed;
    bool close;
    unsigned slips;
  } cases[] = {
      {"one cosine 0.2 % off", D, true, 0},
      {"one cosine 2 % off", D, false, 0},
      {"the transpose, every cosine 2 % off", tr(D), false, 0},
      {"the transpose, every cosine 0.2 % off", tr(D), false, explorer::kTransposed},
  };
  // Cosines have a scale of 1, so 0.002 lies inside the limit of 0.005 and 0.02 outside it.
  cases[0].typed[0][0] += 0.002;
  cases[1].typed[0][0] += 0.02;
  for (auto& row : cases[2].typed)
    for (double& x : row) x += 0.02;
  for (auto& row : cases[3].typed)
    for (double& x : row) x += 0.002;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const explorer::Diagnosis d = explorer::diagnose(c, Step::DCM, typed(k.typed).view);
    EXPECT_FALSE(d.right);
    EXPECT_EQ(d.close, k.close);
    EXPECT_EQ(d.slips, k.slips);
  }
}

// With every angle zero each slip gives the right numbers: a close answer names none.
TEST(Slips, ASlipThatGivesTheRightNumbersIsNotNamed) {
  explorer::Case c = stress_case();
  c.TETA = c.BETA = c.PSI = 0;
  M identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Off by 0.3 %: more than rounding to four decimals can explain, but still close.
  identity[1][2] = 0.003;
  for (Step step : {Step::R1, Step::DCM}) {
    const explorer::Diagnosis d = explorer::diagnose(c, step, typed(identity).view);
    EXPECT_FALSE(d.right);
    EXPECT_TRUE(d.close);
    EXPECT_EQ(d.slips, 0u) << static_cast<int>(step);
    EXPECT_EQ(d.order_mask, 0u);
  }
  // With zero angles D is the identity, so the right transformed tensor is T itself.
  M tensor_typed = T;
  tensor_typed[0][0] += 0.05;  // 0.17 % of the scale 30
  const explorer::Diagnosis d = explorer::diagnose(c, Step::Transformed, typed(tensor_typed).view);
  EXPECT_TRUE(d.close);
  EXPECT_EQ(d.slips, 0u);
}

TEST(Slips, HowManyNumbersEachStepTakes) {
  struct {
    Step step;
    int itype;
    int size;
  } const cases[] = {
      {Step::R1, explorer::kForce, 9},           {Step::DCM, explorer::kForce, 9},
      {Step::Transformed, explorer::kForce, 3},  {Step::Invariants, explorer::kForce, 1},
      {Step::Transformed, explorer::kStress, 9}, {Step::Invariants, explorer::kStress, 3},
      {Step::Invariants, explorer::kStrain, 3},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(explorer::step_size(k.step, k.itype), k.size)
        << static_cast<int>(k.step) << " " << k.itype;
    explorer::Case c = stress_case();
    c.ITYPE = k.itype;
    Typed none;
    // The size is reported even when every entry is blank, and must agree with step_size.
    EXPECT_EQ(explorer::diagnose(c, k.step, none.view).size, k.size);
  }
}

TEST(Slips, AForceRotatedTheOtherWay) {
  explorer::Case c = stress_case();
  c.ITYPE = explorer::kForce;
  c.FVEC.v[0] = 100, c.FVEC.v[1] = -50, c.FVEC.v[2] = 20;
  const double f[3] = {100, -50, 20};
  // A vector is multiplied by the matrix once, with no transpose on the right as a tensor needs.
  auto apply = [&](const M& m) {
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = m[i][0] * f[0] + m[i][1] * f[1] + m[i][2] * f[2];
    return typed(v, 3, "%.3f");
  };
  EXPECT_TRUE(explorer::diagnose(c, Step::Transformed, apply(D).view).right);
  expect_slip(c, Step::Transformed, apply(tr(D)), explorer::kTransposed);
  const double magnitude[1] = {std::sqrt(100.0 * 100 + 50 * 50 + 20 * 20)};
  EXPECT_TRUE(explorer::diagnose(c, Step::Invariants, typed(magnitude, 1, "%.3f").view).right);
  // A wrong number that matches no slip: wrong, nothing named.
  const double wrong[1] = {100};
  // The right magnitude is the root of 12900, 113.578, so 100 is about 12 % too small and far from
  // close.
  const explorer::Diagnosis d =
      explorer::diagnose(c, Step::Invariants, typed(wrong, 1, "%.3f").view);
  EXPECT_FALSE(d.right);
  EXPECT_EQ(d.slips, 0u);
  EXPECT_EQ(d.marks[0], explorer::Agreement::Differs);
}

}  // namespace
