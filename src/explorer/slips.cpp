/*
 * Compares the numbers typed for one step with the program's and, where some disagree, looks for
 * the usual mistakes that would have produced them. diagnose gets the right numbers from compute
 * and steps, gives each a scale, marks what was typed, and only then builds the wrong matrices and
 * tests what follows from them. The helpers flatten a matrix or a vector into the same nine
 * places, so one matching rule serves all the steps.
 */
#include "explorer/slips.h"

#include <cmath>
#include <limits>

#include "rotation/model.h"

namespace explorer {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A hand calculation counts as matching a candidate within this part of the scale.
constexpr double kTolerance = 5e-3;

// Row by row: entry (i, j) counted from 0 sits at 3 * i + j, the same order as the typed fields.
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

// The direction cosines a slip gives, in double precision.
struct Rotations {
  Matrix R[3];  // R1, R2, R3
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

Matrix with_doubled_shears(Matrix t) {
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
  const bool force = c.ITYPE == kForce;
  const Matrix T = from_mat3(c.TENS);
  double tensor_scale = force ? 0.0 : largest(T);
  if (force) {
    for (float f : c.FVEC.v)
      tensor_scale = std::fmax(tensor_scale, std::fabs(static_cast<double>(f)));
  }
  // A zero quantity would leave a zero tolerance, and an infinite one would accept too much, so
  // both fall back to 1.
  if (!(tensor_scale > 0.0) || !std::isfinite(tensor_scale)) tensor_scale = 1.0;

  // The right numbers (the program's), and the scale of each.
  double scale[9];
  for (int k = 0; k < 9; ++k) scale[k] = 1.0;
  switch (step) {
    case Step::R1:
    case Step::R2:
    case Step::R3: {
      const Matrix& r = step == Step::R1 ? s.R1 : step == Step::R2 ? s.R2 : s.R3;
      for (int k = 0; k < 9; ++k) d.expected[k] = rotation::r(r.m[k / 3][k % 3]);
      break;
    }
    case Step::DCM:
      for (int k = 0; k < 9; ++k) d.expected[k] = p.DCM(k / 3 + 1, k % 3 + 1);
      break;
    case Step::Transformed:
      for (int k = 0; k < d.size; ++k) {
        d.expected[k] = force ? p.FVECN.v[k] : p.TENSN(k / 3 + 1, k % 3 + 1);
        scale[k] = tensor_scale;
      }
      break;
    case Step::Invariants:
      for (int k = 0; k < d.size; ++k) {
        d.expected[k] = force ? p.FMAG : p.TINV.v[k];
        // The k-th invariant, counted from 0, is of degree k + 1 in the components. With a largest
        // component of 100 the scales are 100, 1e4 and 1e6, and the tolerances 0.5, 50 and 5000.
        scale[k] = force ? tensor_scale : std::pow(tensor_scale, k + 1);
      }
      break;
  }

  // The numbers typed, and their marks.
  double number[9];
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
    // Set for unreadable text as well. Its number stays NaN, which fails the comparisons below, so
    // one such field rules out both close and every slip.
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
  // A close answer still goes on to the search for slips; an empty or right one does not.
  if (count == 0 || d.right) return d;

  // A candidate matches where every typed number is within the tolerance of it and
  // it differs from the right numbers somewhere in what was typed.
  auto matches = [&](const Values& candidate) {
    bool distinct = false;
    for (int k = 0; k < d.size; ++k) {
      if (!d.typed[k]) continue;
      const double tol = kTolerance * scale[k];
      if (!(std::fabs(number[k] - candidate.v[k]) <= tol)) return false;
      // Without this test a harmless slip would be named: at TETA 0 the transposed R1 equals the
      // right one, so nothing typed could tell them apart.
      if (!(std::fabs(candidate.v[k] - d.expected[k]) <= tol)) distinct = true;
    }
    return distinct;
  };
  auto mark = [&](const Values& candidate, unsigned slip) {
    if (matches(candidate)) d.slips |= slip;
  };

  const float radians[3] = {p.TETAR, p.BETAR, p.PSIR};
  const float degrees[3] = {c.TETA, c.BETA, c.PSI};
  if (step == Step::R1 || step == Step::R2 || step == Step::R3) {
    const int which = static_cast<int>(step) + 1;
    const Values back = of_matrix(negated_elementary(which, radians[which - 1]));
    // For a single rotation the two slips give the same matrix, so both bits are set together.
    mark(back, kTransposed | kOppositeSense);
    mark(of_matrix(elementary_matrix(which, degrees[which - 1])), kDegreesAsRadians);
    return d;
  }

  const Rotations right{{s.R1, s.R2, s.R3}};
  const Rotations back{{negated_elementary(1, radians[0]), negated_elementary(2, radians[1]),
                        negated_elementary(3, radians[2])}};
  const Rotations as_radians{{elementary_matrix(1, degrees[0]), elementary_matrix(2, degrees[1]),
                              elementary_matrix(3, degrees[2])}};
  const Matrix D = s.product;
  // The slips of the direction cosines, each with the matrix it gives.
  struct Wrong {
    Matrix D;
    unsigned slip;
    unsigned order;
  };
  // Three factors have six orders. The right one is left out, R1 R2 R3 counts as the fixed axes,
  // and the other four each set the bit of their place in kOrders, so the rows and that table must
  // stay in step.
  const Wrong wrong[] = {
      {transposed(D), kTransposed, 0},
      {ordered(back, 2, 1, 0), kOppositeSense, 0},
      {ordered(right, 0, 1, 2), kFixedAxes, 0},
      {ordered(right, 1, 2, 0), kOtherOrder, 1u << 0},
      {ordered(right, 2, 0, 1), kOtherOrder, 1u << 1},
      {ordered(right, 0, 2, 1), kOtherOrder, 1u << 2},
      {ordered(right, 1, 0, 2), kOtherOrder, 1u << 3},
      {ordered(as_radians, 2, 1, 0), kDegreesAsRadians, 0},
  };
  // Tries every row without stopping, as several slips can give the same numbers. With PSI 0 and a
  // typed DCM equal to R1 R2, the fixed axes match and so do the orders R3 R1 R2 and R1 R3 R2,
  // giving an order_mask of 6.
  auto each_wrong = [&](auto&& candidate_of) {
    for (const Wrong& w : wrong) {
      if (matches(candidate_of(w.D))) {
        d.slips |= w.slip;
        d.order_mask |= w.order;
      }
    }
  };

  if (step == Step::DCM) {
    each_wrong([](const Matrix& m) { return of_matrix(m); });
    return d;
  }

  if (step == Step::Transformed && force) {
    each_wrong([&](const Matrix& m) {
      double f[3];
      for (int i = 0; i < 3; ++i) {
        f[i] = (m.m[i][0] * c.FVEC.v[0] + m.m[i][1] * c.FVEC.v[1]) + m.m[i][2] * c.FVEC.v[2];
      }
      return of_vector(f, 3);
    });
    return d;
  }

  if (step == Step::Transformed) {
    each_wrong([&](const Matrix& m) { return of_matrix(rotated(m, T)); });
    mark(of_matrix(product(product(D, T), D)), kForgotTranspose);
    // A force has already returned, so this is strain. Doubling the shears before the rotation
    // also changes the transformed normal strains; doubling them afterwards changes the shears
    // alone.
    if (c.ITYPE != kStress) {
      mark(of_matrix(rotated(D, with_doubled_shears(T))), kEngineeringInTensor);
      mark(of_matrix(with_doubled_shears(rotated(D, T))), kEngineeringOut);
    }
    return d;
  }

  // Invariants: the order of the rotations does not change them; the sign
  // convention and, for strain, the kind of shears do.
  if (force) return d;
  double right_invariants[3];
  invariants(rotated(D, T), right_invariants);
  const double flipped[3] = {right_invariants[0], -right_invariants[1], right_invariants[2]};
  mark(of_vector(flipped, 3), kSecondInvariantSign);
  if (c.ITYPE != kStress) {
    double engineering_invariants[3];
    // No rotation is needed, since it would not change the invariants. With the strain normals 10,
    // 20, 30 and tensorial shears 2, 3, 4, the doubled shears move the second invariant from 1071
    // to 1100 - 116 = 984.
    invariants(with_doubled_shears(T), engineering_invariants);
    mark(of_vector(engineering_invariants, 3), kEngineeringInTensor);
  }
  return d;
}

}  // namespace explorer
