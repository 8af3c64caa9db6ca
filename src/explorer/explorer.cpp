/*
 * Runs one case through the program's single-precision routines and works teaching aids beside it
 * in double precision. compute comes first: steps takes its radian angles from that result, so
 * both start from the same rounded angles. plane_rotation builds a case with one angle, sends it
 * through compute too, and sets the closed form of the circle next to it. The traction and yield
 * functions need no case, only a matrix or principal values.
 */
#include "explorer/explorer.h"

#include <cmath>
#include <limits>

#include "rotation/elementary.h"
#include "rotation/model.h"

namespace explorer {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The zeroed matrix leaves just the nonzero entries to fill in. Any number other than 1 or 2 gives
// the y'' matrix.
Matrix elementary_matrix(int which, float radians) {
  const double c = rotation::cosine(radians);
  const double s = rotation::sine(radians);
  Matrix r{};
  switch (which) {
    case 1:  // about z
      r.m[0][0] = c, r.m[0][1] = s, r.m[1][0] = -s, r.m[1][1] = c, r.m[2][2] = 1.0;
      break;
    case 2:  // about x'
      r.m[0][0] = 1.0, r.m[1][1] = c, r.m[1][2] = s, r.m[2][1] = -s, r.m[2][2] = c;
      break;
    default:  // about y''
      r.m[0][0] = c, r.m[0][2] = -s, r.m[1][1] = 1.0, r.m[2][0] = s, r.m[2][2] = c;
      break;
  }
  return r;
}

// Any kind but stress has its shears halved: a strain gamma xy of 4 is stored as 2 in both (1,2)
// and (2,1). Mat3 counts from 1, the arrays from 0.
rotation::Mat3 make_tensor(int itype, const float (&normal)[3], const float (&shear)[3]) {
  rotation::Mat3 t;
  for (int i = 0; i < 3; ++i) t(i + 1, i + 1) = normal[i];
  float s[3];
  for (int k = 0; k < 3; ++k) s[k] = itype == kStress ? shear[k] : rotation::halved(shear[k]);
  t(1, 2) = t(2, 1) = s[0];
  t(1, 3) = t(3, 1) = s[1];
  t(2, 3) = t(3, 2) = s[2];
  return t;
}

rotation::Mat3 engineering(const rotation::Mat3& M) {
  rotation::Mat3 e = M;
  e(1, 2) = rotation::doubled(e(1, 2));
  e(1, 3) = rotation::doubled(e(1, 3));
  e(2, 3) = rotation::doubled(e(2, 3));
  // Copied after the doubling, so the lower members take the doubled values and a rounding
  // difference between the two halves disappears.
  e(2, 1) = e(1, 2);
  e(3, 1) = e(1, 3);
  e(3, 2) = e(2, 3);
  return e;
}

Printed compute(const Case& c) {
  Printed p{};
  p.TETAR = rotation::to_radians(c.TETA);
  p.BETAR = rotation::to_radians(c.BETA);
  p.PSIR = rotation::to_radians(c.PSI);
  rotation::DCOSINE(p.TETAR, p.BETAR, p.PSIR, p.DCM, p.AXANG);
  if (c.ITYPE > 1) {
    rotation::ROTATE3(c.TENS, p.TENSN, p.DCM);
    rotation::INVAR(p.TENSN, p.TINV);
  } else {
    rotation::FORCE(c.FVEC, p.FVECN, p.DCM);
    rotation::MAG(p.FMAG, p.FVECN);
  }
  p.TENS_ENGINEERING = engineering(c.TENS);
  p.TENSN_ENGINEERING = engineering(p.TENSN);
  return p;
}

Matrix transposed(const Matrix& a) {
  Matrix t{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.m[i][j] = a.m[j][i];
  }
  return t;
}

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      p.m[i][j] = (a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j]) + a.m[i][2] * b.m[2][j];
    }
  }
  return p;
}

Matrix from_mat3(const rotation::Mat3& t) {
  Matrix m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<double>(t(i + 1, j + 1));
  }
  return m;
}

Steps steps(const Case& c, const Printed& p) {
  Steps s{};
  s.R1 = elementary_matrix(1, p.TETAR);
  s.R2 = elementary_matrix(2, p.BETAR);
  s.R3 = elementary_matrix(3, p.PSIR);
  s.R21 = product(s.R2, s.R1);
  s.product = product(s.R3, s.R21);
  // A later rotation multiplies from the left. Each partial product acts on the original quantity,
  // not on the previous step's result, so k = 1 applies R2 R1 in one go.
  const Matrix partial[3] = {s.R1, s.R21, s.product};
  const Matrix tens = from_mat3(c.TENS);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      const double* row = partial[k].m[i];
      s.force[k][i] = (row[0] * c.FVEC.v[0] + row[1] * c.FVEC.v[1]) + row[2] * c.FVEC.v[2];
    }
    s.tensor[k] = product(product(partial[k], tens), transposed(partial[k]));
  }
  return s;
}

bool traction(const Matrix& T, const double (&n)[3], Traction& out) {
  const double length = std::sqrt((n[0] * n[0] + n[1] * n[1]) + n[2] * n[2]);
  // The negated test also catches NaN. Squares that overflow, as for a component of 1e200, make
  // the length infinite and are refused too.
  if (!(length > 0.0) || !std::isfinite(length)) {
    for (int i = 0; i < 3; ++i) out.n[i] = out.t[i] = out.shear_vector[i] = kNaN;
    out.normal = out.shear = kNaN;
    return false;
  }
  for (int i = 0; i < 3; ++i) out.n[i] = n[i] / length;
  for (int i = 0; i < 3; ++i) {
    out.t[i] = (T.m[i][0] * out.n[0] + T.m[i][1] * out.n[1]) + T.m[i][2] * out.n[2];
  }
  out.normal = (out.t[0] * out.n[0] + out.t[1] * out.n[1]) + out.t[2] * out.n[2];
  // With T = diag(10, 20, 30) and n = (0, 0, 2), the unit normal is (0, 0, 1), t is (0, 0, 30),
  // normal is 30 and no shear remains.
  for (int i = 0; i < 3; ++i) out.shear_vector[i] = out.t[i] - out.normal * out.n[i];
  const double* v = out.shear_vector;
  out.shear = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  return true;
}

void normal_from_angles(double phi_degrees, double theta_degrees, double (&n)[3]) {
  const double phi = phi_degrees * kPi / 180.0;
  const double theta = theta_degrees * kPi / 180.0;
  n[0] = std::sin(phi) * std::cos(theta);
  n[1] = std::sin(phi) * std::sin(theta);
  n[2] = std::cos(phi);
}

Yield yield(const principal::Principal& p, double yield_stress) {
  Yield y{};
  y.tresca = p.value[0] - p.value[2];
  y.von_mises = principal::von_mises(p);
  const bool given = std::isfinite(yield_stress) && yield_stress > 0.0;
  auto factor = [&](double equivalent) {
    // Tested first, so a missing yield stress gives NaN even when the equivalent stress is zero.
    if (!given || std::isnan(equivalent)) return kNaN;
    if (equivalent == 0.0) return std::numeric_limits<double>::infinity();
    return yield_stress / equivalent;
  };
  y.tresca_factor = factor(y.tresca);
  y.von_mises_factor = factor(y.von_mises);
  return y;
}

Plane plane_rotation(const rotation::Mat3& TENS, int axis, float degrees) {
  float angles[3] = {0.0f, 0.0f, 0.0f};
  // (first, second) directions as (row, column) indices of the tensor.
  int f = 1;
  int g = 2;
  switch (axis) {
    case kAboutX:
      angles[1] = degrees, f = 2, g = 3;
      break;
    case kAboutY:
      // z comes first so that a positive turn runs from the first direction toward the second, as
      // in the other planes; the closed form below then keeps its signs for every axis.
      angles[2] = degrees, f = 3, g = 1;
      break;
    default:
      angles[0] = degrees;
      break;
  }
  Case c;
  c.ITYPE = kStress;
  c.TETA = angles[0];
  c.BETA = angles[1];
  c.PSI = angles[2];
  c.TENS = TENS;
  const Printed p = compute(c);
  Plane out{};
  out.first = p.TENSN(f, f);
  out.second = p.TENSN(g, g);
  // The member above the diagonal, as INVAR reads it.
  out.shear = f < g ? p.TENSN(f, g) : p.TENSN(g, f);

  const double a = TENS(f, f);
  const double b = TENS(g, g);
  const double t = f < g ? TENS(f, g) : TENS(g, f);
  out.centre = (a + b) / 2.0;
  const double half = (a - b) / 2.0;
  out.radius = std::hypot(half, t);
  // The circle turns by twice the angle. With a = 10, b = -4, t = 24, centre is 3, half is 7 and
  // radius is 25; at 90 degrees first_closed is 3 - 7 = -4, the old second normal stress.
  const double twice = 2.0 * static_cast<double>(degrees) * kPi / 180.0;
  out.first_closed = out.centre + half * std::cos(twice) + t * std::sin(twice);
  out.shear_closed = -half * std::sin(twice) + t * std::cos(twice);
  return out;
}

}  // namespace explorer
