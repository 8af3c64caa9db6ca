// The slips of a hand calculation (slips.h): the program's numbers of the step, the
// numbers typed and their marks, and the candidates of each usual slip.
#include "explorer/slips.h"

#include <cmath>
#include <limits>

#include "explorer/matrix.h"
#include "explorer/steps.h"
#include "rotation/model.h"

namespace explorer {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A hand calculation counts as matching a candidate within this part of the scale.
constexpr double kTolerance = 5e-3;

// ---------------------------------------------------------------- candidates

struct Values {
  double v[9];
};

Values of_matrix(const Matrix& m) {
  Values out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.v[3 * i + j] = m.m[i][j];
  }
  return out;
}

Values of_vector(const double (&x)[3], int n) {
  Values out{};
  for (int k = 0; k < 9; ++k) out.v[k] = k < n ? x[k] : kNaN;
  return out;
}

// The transpose of a rotation is the rotation by the opposite angle, so no second sine and cosine
// are needed.
Matrix negated_elementary(int which, float radians) {
  return transposed(elementary_matrix(which, radians));
}

// The three elementary matrices a slip works with: R1, R2, R3.
struct Rotations {
  Matrix R[3];
};

// Indices count from 0 and read left to right as the product is written: (2, 1, 0) is R3 R2 R1,
// which applies R1 first.
Matrix ordered(const Rotations& r, int a, int b, int c) {
  return product(product(r.R[a], r.R[b]), r.R[c]);
}

// The tensor D T D^T of a matrix in double precision.
Matrix rotated(const Matrix& D, const Matrix& T) {
  return product(product(D, T), transposed(D));
}

// Reads the upper shears only, so T must be symmetric. For normals 10, 20, 30 and shears xy 2, xz
// 3, yz 4: the first is 60, the second 1100 - 29 = 1071, the third 6000 - 160 - 180 - 120 + 48 =
// 5588.
void invariants(const Matrix& T, double (&out)[3]) {
  const auto& t = T.m;
  out[0] = (t[0][0] + t[1][1]) + t[2][2];
  out[1] = (t[0][0] * t[1][1] + t[0][0] * t[2][2]) + t[1][1] * t[2][2] -
           ((t[0][1] * t[0][1] + t[0][2] * t[0][2]) + t[1][2] * t[1][2]);
  out[2] = t[0][0] * t[1][1] * t[2][2] - t[1][2] * t[1][2] * t[0][0] - t[0][2] * t[0][2] * t[1][1] -
           t[0][1] * t[0][1] * t[2][2] + 2.0 * t[0][1] * t[0][2] * t[1][2];
}

// rotation::to_engineering's rule in double precision, as a slip applies it: every
// shear (off the diagonal) doubled.
Matrix to_engineering(Matrix t) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i != j) t.m[i][j] *= 2.0;
    }
  }
  return t;
}

double largest(const Matrix& t) {
  double m = 0.0;
  for (const auto& row : t.m) {
    for (double x : row) m = std::fmax(m, std::fabs(x));
  }
  return m;
}

// ---------------------------------------------------------------- the right numbers

// The size of the case's quantity: its largest component (1 when there is none).
double quantity_scale(const Case& c) {
  double scale = 0.0;
  if (c.ITYPE == kForce) {
    for (float f : c.FVEC.v) scale = std::fmax(scale, std::fabs(static_cast<double>(f)));
  } else {
    scale = largest(from_mat3(c.TENS));
  }
  return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// The program's numbers of the step, and the scale each is judged against: 1 for a
// cosine, the quantity's size for a component, its powers for the invariants.
void expected_numbers(const Case& c, Step step, const Printed& p, const Steps& s, Diagnosis& d,
                      double (&scale)[9]) {
  const bool force = c.ITYPE == kForce;
  const double size = quantity_scale(c);
  for (double& x : scale) x = 1.0;
  switch (step) {
    case Step::R1:
    case Step::R2:
    case Step::R3: {
      const Matrix& r = step == Step::R1 ? s.R1 : step == Step::R2 ? s.R2 : s.R3;
      for (int k = 0; k < 9; ++k) d.expected[k] = rotation::round_to_single(r.m[k / 3][k % 3]);
      break;
    }
    case Step::DCM:
      for (int k = 0; k < 9; ++k) d.expected[k] = p.DCM(k / 3 + 1, k % 3 + 1);
      break;
    case Step::Transformed:
      for (int k = 0; k < d.size; ++k) {
        d.expected[k] = force ? p.FVECN.v[k] : p.TENSN(k / 3 + 1, k % 3 + 1);
        scale[k] = size;
      }
      break;
    case Step::Invariants:
      for (int k = 0; k < d.size; ++k) {
        d.expected[k] = force ? p.FMAG : p.TINV.v[k];
        scale[k] = force ? size : std::pow(size, k + 1);
      }
      break;
  }
}

// ---------------------------------------------------------------- the numbers typed

// Reads the numbers typed into `number` (NaN where none or unreadable), marks each,
// and says whether all are right or all close.
void read_typed(const std::string_view (&typed)[9], const double (&scale)[9], Diagnosis& d,
                double (&number)[9]) {
  int count = 0;
  bool all_agree = true;
  bool all_close = true;
  for (int k = 0; k < 9; ++k) {
    number[k] = kNaN;
    d.marks[k] = Agreement::Unreadable;
    if (k >= d.size) continue;
    float value = 0.0f;
    const FieldStatus status = read_field(typed[k], value);
    if (status == FieldStatus::Empty) continue;
    d.typed[k] = true;
    ++count;
    d.marks[k] = compare_typed(typed[k], d.expected[k], scale[k]);
    if (d.marks[k] != Agreement::Same && d.marks[k] != Agreement::ToTypedDigits) all_agree = false;
    if (status == FieldStatus::Ok) {
      number[k] = value;
      if (!(std::fabs(number[k] - d.expected[k]) <= kTolerance * scale[k])) all_close = false;
    } else {
      all_close = false;
    }
  }
  d.right = count > 0 && all_agree;
  d.close = count > 0 && !d.right && all_close;
}

// ---------------------------------------------------------------- the slips

// A candidate matches where every typed number is within the tolerance of it and it
// differs from the right numbers somewhere in what was typed.
struct Matcher {
  Diagnosis& d;
  const double (&number)[9];
  const double (&scale)[9];

  bool matches(const Values& candidate) const {
    bool distinct = false;
    for (int k = 0; k < d.size; ++k) {
      if (!d.typed[k]) continue;
      const double tol = kTolerance * scale[k];
      if (!(std::fabs(number[k] - candidate.v[k]) <= tol)) return false;
      if (!(std::fabs(candidate.v[k] - d.expected[k]) <= tol)) distinct = true;
    }
    return distinct;
  }
  void mark(const Values& candidate, unsigned slip, unsigned order = 0) {
    if (!matches(candidate)) return;
    d.slips |= slip;
    d.order_mask |= order;
  }
};

// The radian angles the program converts, and the degrees taken as radians by a slip.
struct Angles {
  float radians[3];
  float degrees[3];
};

void elementary_slips(Step step, const Angles& a, Matcher& m) {
  const int which = static_cast<int>(step) + 1;
  m.mark(of_matrix(negated_elementary(which, a.radians[which - 1])), kTransposed | kOppositeSense);
  m.mark(of_matrix(elementary_matrix(which, a.degrees[which - 1])), kDegreesAsRadians);
}

// A slip of the direction cosines, with the matrix it gives.
struct Wrong {
  Matrix D;
  unsigned slip;
  unsigned order;
};
constexpr int kWrongCosines = 8;

void wrong_cosines(const Steps& s, const Angles& a, Wrong (&wrong)[kWrongCosines]) {
  const Rotations right{{s.R1, s.R2, s.R3}};
  Rotations back{};
  Rotations as_radians{};
  for (int k = 0; k < 3; ++k) {
    back.R[k] = negated_elementary(k + 1, a.radians[k]);
    as_radians.R[k] = elementary_matrix(k + 1, a.degrees[k]);
  }
  const Wrong all[kWrongCosines] = {
      {transposed(s.product), kTransposed, 0},
      {ordered(back, 2, 1, 0), kOppositeSense, 0},
      {ordered(right, 0, 1, 2), kFixedAxes, 0},
      {ordered(right, 1, 2, 0), kOtherOrder, 1u << 0},
      {ordered(right, 2, 0, 1), kOtherOrder, 1u << 1},
      {ordered(right, 0, 2, 1), kOtherOrder, 1u << 2},
      {ordered(right, 1, 0, 2), kOtherOrder, 1u << 3},
      {ordered(as_radians, 2, 1, 0), kDegreesAsRadians, 0},
  };
  for (int k = 0; k < kWrongCosines; ++k) wrong[k] = all[k];
}

// The transformed quantity each slip of the direction cosines gives, and for a tensor
// the slips of the product and of the kind of shears.
void transformed_slips(const Case& c, const Matrix& D, const Wrong (&wrong)[kWrongCosines],
                       Matcher& m) {
  const Matrix T = from_mat3(c.TENS);
  for (const Wrong& w : wrong) {
    if (c.ITYPE != kForce) {
      m.mark(of_matrix(rotated(w.D, T)), w.slip, w.order);
      continue;
    }
    double f[3];
    for (int i = 0; i < 3; ++i) {
      f[i] = (w.D.m[i][0] * c.FVEC.v[0] + w.D.m[i][1] * c.FVEC.v[1]) + w.D.m[i][2] * c.FVEC.v[2];
    }
    m.mark(of_vector(f, 3), w.slip, w.order);
  }
  if (c.ITYPE == kForce) return;
  m.mark(of_matrix(product(product(D, T), D)), kForgotTranspose);
  if (c.ITYPE != kStress) {
    m.mark(of_matrix(rotated(D, to_engineering(T))), kEngineeringInTensor);
    m.mark(of_matrix(to_engineering(rotated(D, T))), kEngineeringOut);
  }
}

// The order of the rotations does not change the invariants; the sign convention and,
// for strain, the kind of shears do. A force's magnitude has no slip of its own.
void invariant_slips(const Case& c, const Matrix& D, Matcher& m) {
  if (c.ITYPE == kForce) return;
  const Matrix T = from_mat3(c.TENS);
  double right[3];
  invariants(rotated(D, T), right);
  const double flipped[3] = {right[0], -right[1], right[2]};
  m.mark(of_vector(flipped, 3), kSecondInvariantSign);
  if (c.ITYPE != kStress) {
    double engineering[3];
    invariants(to_engineering(T), engineering);
    m.mark(of_vector(engineering, 3), kEngineeringInTensor);
  }
}

}  // namespace

int step_size(Step step, int itype) {
  if (itype == kForce) {
    if (step == Step::Transformed) return 3;
    if (step == Step::Invariants) return 1;
  }
  return step == Step::Invariants ? 3 : 9;
}

Diagnosis diagnose(const Case& c, Step step, const std::string_view (&typed)[9]) {
  Diagnosis d;
  d.size = step_size(step, c.ITYPE);
  const Printed p = compute(c);
  const Steps s = steps(c, p);
  double scale[9];
  expected_numbers(c, step, p, s, d, scale);
  double number[9];
  read_typed(typed, scale, d, number);
  bool any = false;
  for (bool t : d.typed) any = any || t;
  if (!any || d.right) return d;

  Matcher m{d, number, scale};
  const Angles a{{p.TETAR, p.BETAR, p.PSIR}, {c.TETA, c.BETA, c.PSI}};
  if (step == Step::R1 || step == Step::R2 || step == Step::R3) {
    elementary_slips(step, a, m);
    return d;
  }
  if (step == Step::Invariants) {
    invariant_slips(c, s.product, m);
    return d;
  }
  Wrong wrong[kWrongCosines];
  wrong_cosines(s, a, wrong);
  if (step == Step::DCM) {
    for (const Wrong& w : wrong) m.mark(of_matrix(w.D), w.slip, w.order);
    return d;
  }
  transformed_slips(c, s.product, wrong, m);
  return d;
}

}  // namespace explorer
