// The explorer's matrices in double precision, row by row, for the aids worked beside
// the program's single-precision values.
//
//   product of (c s 0 / -s c 0 / 0 0 1) and its transpose: the identity (to rounding)
//   from_mat3 of a Mat3 whose (1,2) is 2: m[0][1] == 2 (row 1, column 2)
//   elementary_matrix(1, TETAR of 30 degrees): (0.8660254 0.5 0 / -0.5 0.8660254 0 / 0 0 1)
#pragma once

#include "rotation/rotation.h"

namespace explorer {

// A 3x3 matrix in double precision, row by row: m[i][j] is row i+1, column j+1.
struct Matrix {
  double m[3][3];
};
Matrix transposed(const Matrix& a);
// Each element summed left to right: (a(i,1) b(1,j) + a(i,2) b(2,j)) + a(i,3) b(3,j).
Matrix product(const Matrix& a, const Matrix& b);
Matrix from_mat3(const rotation::Mat3& t);

// The elementary matrix of one rotation, principal::elementary_rotation's: 1 TETA about
// z, 2 BETA about x', 3 PSI about y'', with the program's sine and cosine.
Matrix elementary_matrix(int which, float radians);

}  // namespace explorer
