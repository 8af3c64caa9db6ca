// Principal values by cyclic Jacobi rotations, the measures and Mohr's circles built on
// them, the angles to the principal axes and the frames of the three rotations.
//
// Everything is double precision; the library's square root (correctly rounded) and
// arc tangent are the only functions called besides the program's own sine and cosine.
#include "principal/principal.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "rotation/elementary.h"

namespace principal {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Three-by-three rotations converge quadratically: five or six sweeps bring every
// tensor to diagonal form in double precision. The bound only guards against a fault.
constexpr int kMaxSweeps = 50;
// From this sweep on, an off-diagonal member too small to change either diagonal
// member it couples is set to zero rather than rotated away.
constexpr int kNegligibleFromSweep = 4;

using M3 = double[3][3];

bool finite(float x) {
  return std::isfinite(static_cast<double>(x));
}

// The symmetric tensor of the diagonal and the members above it.
void symmetric(const rotation::Mat3& T, M3& a) {
  for (int i = 0; i < 3; ++i) {
    for (int j = i; j < 3; ++j) {
      a[i][j] = a[j][i] = static_cast<double>(T(i + 1, j + 1));
    }
  }
}

// One Jacobi rotation in the (p, q) plane: A becomes P^T A P, V becomes V P, with
// P(p,p) = P(q,q) = c, P(p,q) = s, P(q,p) = -s chosen so that A(p,q) vanishes.
void rotate(M3& a, M3& v, int p, int q, int sweep) {
  const double apq = a[p][q];
  if (apq == 0.0) return;
  const double g = 100.0 * std::fabs(apq);
  if (sweep >= kNegligibleFromSweep && std::fabs(a[p][p]) + g == std::fabs(a[p][p]) &&
      std::fabs(a[q][q]) + g == std::fabs(a[q][q])) {
    a[p][q] = a[q][p] = 0.0;
    return;
  }
  // t = tan(phi) with cot(2 phi) = theta = (A(q,q) - A(p,p)) / (2 A(p,q)), the smaller
  // root of t^2 + 2 theta t - 1 = 0; for a huge theta, t = 1 / (2 theta).
  const double h = a[q][q] - a[p][p];
  double t;
  if (std::fabs(h) + g == std::fabs(h)) {
    t = apq / h;
  } else {
    const double theta = 0.5 * h / apq;
    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    if (theta < 0.0) t = -t;
  }
  const double c = 1.0 / std::sqrt(t * t + 1.0);
  const double s = t * c;

  const int r = 3 - p - q;  // the third index
  const double arp = a[r][p];
  const double arq = a[r][q];
  a[p][p] -= t * apq;
  a[q][q] += t * apq;
  a[p][q] = a[q][p] = 0.0;
  a[r][p] = a[p][r] = c * arp - s * arq;
  a[r][q] = a[q][r] = s * arp + c * arq;
  for (int k = 0; k < 3; ++k) {
    const double vkp = v[k][p];
    const double vkq = v[k][q];
    v[k][p] = c * vkp - s * vkq;
    v[k][q] = s * vkp + c * vkq;
  }
}

void jacobi(M3& a, M3& v) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  }
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    if (a[0][1] == 0.0 && a[0][2] == 0.0 && a[1][2] == 0.0) return;
    rotate(a, v, 0, 1, sweep);
    rotate(a, v, 0, 2, sweep);
    rotate(a, v, 1, 2, sweep);
  }
}

// The sign rule: the first component within kTieTolerance of the largest magnitude is
// made positive.
void sign_by_largest(double (&n)[3]) {
  const double largest = std::fmax(std::fabs(n[0]), std::fmax(std::fabs(n[1]), std::fabs(n[2])));
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(n[i]) >= largest - kTieTolerance) {
      if (n[i] < 0.0) {
        for (double& x : n) x = -x;
      }
      return;
    }
  }
}

void cross(const double (&a)[3], const double (&b)[3], double (&c)[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// atan2 in degrees in (-180, 180], never a negative zero.
double degrees_atan2(double y, double x) {
  return std::atan2(y + 0.0, x + 0.0) * kDegreesPerRadian + 0.0;
}

// Row-by-row product P = A B.
void multiply(const M3& a, const M3& b, M3& p) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
  }
}

void copy(const M3& from, double (&to)[3][3]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) to[i][j] = from[i][j];
  }
}

}  // namespace

bool principal_values_and_directions(const rotation::Mat3& T, Principal& p) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = i; j <= 3; ++j) {
      if (!finite(T(i, j))) {
        for (int k = 0; k < 3; ++k) {
          p.value[k] = kNaN;
          for (double& x : p.axis[k]) x = kNaN;
        }
        return false;
      }
    }
  }

  M3 a;
  M3 v;
  symmetric(T, a);
  jacobi(a, v);

  // Descending order; equal values keep the order the rotations left them in.
  int order[3] = {0, 1, 2};
  for (int i = 1; i < 3; ++i) {
    for (int j = i; j > 0 && a[order[j]][order[j]] > a[order[j - 1]][order[j - 1]]; --j) {
      const int k = order[j];
      order[j] = order[j - 1];
      order[j - 1] = k;
    }
  }
  for (int k = 0; k < 3; ++k) p.value[k] = a[order[k]][order[k]];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 3; ++i) p.axis[k][i] = v[i][order[k]];
    sign_by_largest(p.axis[k]);
  }
  cross(p.axis[0], p.axis[1], p.axis[2]);
  return true;
}

double max_shear(const Principal& p) {
  return (p.value[0] - p.value[2]) / 2.0;
}

double max_engineering_shear_strain(const Principal& p) {
  return p.value[0] - p.value[2];
}

namespace {
double squared_differences(const Principal& p) {
  const double d12 = p.value[0] - p.value[1];
  const double d23 = p.value[1] - p.value[2];
  const double d31 = p.value[2] - p.value[0];
  return d12 * d12 + d23 * d23 + d31 * d31;
}
}  // namespace

double von_mises(const Principal& p) {
  return std::sqrt(squared_differences(p) / 2.0);
}

double octahedral_normal(const Principal& p) {
  return (p.value[0] + p.value[1] + p.value[2]) / 3.0;
}

double octahedral_shear(const Principal& p) {
  return std::sqrt(squared_differences(p)) / 3.0;
}

MohrCircles mohr_circles(const Principal& p) {
  const auto circle = [](double high, double low) {
    return Circle{(high + low) / 2.0, (high - low) / 2.0};
  };
  return MohrCircles{circle(p.value[0], p.value[1]), circle(p.value[1], p.value[2]),
                     circle(p.value[0], p.value[2])};
}

bool traction(const double (&T)[3][3], const double (&n)[3], Traction& out) {
  const double length = std::sqrt((n[0] * n[0] + n[1] * n[1]) + n[2] * n[2]);
  if (!(length > 0.0) || !std::isfinite(length)) {
    for (int i = 0; i < 3; ++i) out.n[i] = out.t[i] = out.shear_vector[i] = kNaN;
    out.normal = out.shear = kNaN;
    return false;
  }
  for (int i = 0; i < 3; ++i) out.n[i] = n[i] / length;
  for (int i = 0; i < 3; ++i) {
    out.t[i] = (T[i][0] * out.n[0] + T[i][1] * out.n[1]) + T[i][2] * out.n[2];
  }
  out.normal = (out.t[0] * out.n[0] + out.t[1] * out.n[1]) + out.t[2] * out.n[2];
  // The shear vector's length: the same value as sqrt(|t|^2 - normal^2), without the
  // cancellation of that difference where the shear is small beside the normal stress.
  for (int i = 0; i < 3; ++i) out.shear_vector[i] = out.t[i] - out.normal * out.n[i];
  const double* v = out.shear_vector;
  out.shear = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  return true;
}

PlanePoint plane_point(const rotation::Mat3& T, const double (&n)[3]) {
  M3 a;
  symmetric(T, a);
  Traction t;
  traction(a, n, t);
  return PlanePoint{t.normal, t.shear};
}

AxisPoints axis_points(const rotation::Mat3& T, const rotation::Mat3& DCM) {
  AxisPoints points;
  for (int i = 0; i < 3; ++i) {
    const double e[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
    points.old_axis[i] = plane_point(T, e);
    const double row[3] = {static_cast<double>(DCM(i + 1, 1)), static_cast<double>(DCM(i + 1, 2)),
                           static_cast<double>(DCM(i + 1, 3))};
    points.new_axis[i] = plane_point(T, row);
  }
  return points;
}

EulerAngles euler_angles(const double (&L)[3][3]) {
  for (const auto& row : L) {
    for (double x : row) {
      if (!std::isfinite(x)) return EulerAngles{kNaN, kNaN, kNaN, false};
    }
  }
  const double cos_beta = std::sqrt(L[1][0] * L[1][0] + L[1][1] * L[1][1]);
  if (cos_beta < kQuarterTurnCosine) {
    return EulerAngles{degrees_atan2(L[0][1], L[0][0]), L[1][2] > 0.0 ? 90.0 : -90.0, 0.0, true};
  }
  return EulerAngles{degrees_atan2(-L[1][0], L[1][1]), degrees_atan2(L[1][2], cos_beta),
                     degrees_atan2(-L[0][2], L[2][2]), false};
}

EulerAngles angles_to_principal(const Principal& p) {
  return euler_angles(p.axis);
}

void elementary_rotation(int which, float radians, double (&R)[3][3]) {
  const double c = rotation::cosine(radians);
  const double s = rotation::sine(radians);
  const M3 about_z = {{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}};
  const M3 about_x = {{1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, -s, c}};
  const M3 about_y = {{c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c}};
  copy(which == 1 ? about_z : which == 2 ? about_x : about_y, R);
}

Frames rotation_frames(float TETAR, float BETAR, float PSIR) {
  // Rows: the new axes of each step in the axes before it.
  const M3 identity = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  M3 r1;
  M3 r2;
  M3 r3;
  elementary_rotation(1, TETAR, r1);
  elementary_rotation(2, BETAR, r2);
  elementary_rotation(3, PSIR, r3);
  M3 r21;
  M3 r321;
  multiply(r2, r1, r21);
  multiply(r3, r21, r321);
  Frames f;
  copy(identity, f.axes[0]);
  copy(r1, f.axes[1]);
  copy(r21, f.axes[2]);
  copy(r321, f.axes[3]);
  return f;
}

}  // namespace principal
