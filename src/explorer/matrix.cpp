// The explorer's double-precision matrices (matrix.h).
#include "explorer/matrix.h"

#include "principal/principal.h"

namespace explorer {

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
      // The grouping fixes the order of rounding; regrouping the sum can change the last bits of a
      // result.
      p.m[i][j] = (a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j]) + a.m[i][2] * b.m[2][j];
    }
  }
  return p;
}

Matrix from_mat3(const rotation::Mat3& t) {
  Matrix m{};
  for (int i = 0; i < 3; ++i) {
    // Indices shift from 1-based to 0-based, and widening is exact, so single-precision rounding
    // already in t stays.
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<double>(t(i + 1, j + 1));
  }
  return m;
}

Matrix elementary_matrix(int which, float radians) {
  Matrix r{};
  // Writes straight into r.m; which counts from 1, not 0.
  principal::elementary_rotation(which, radians, r.m);
  return r;
}

}  // namespace explorer
