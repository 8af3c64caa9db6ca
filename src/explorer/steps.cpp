// The rotations step by step (steps.h), on the frames the page draws.
#include "explorer/steps.h"

#include "principal/principal.h"

namespace explorer {

namespace {

Matrix of_frame(const double (&axes)[3][3]) {
  Matrix m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = axes[i][j];
  }
  return m;
}

}  // namespace

Steps steps(const Case& c, const Printed& p) {
  Steps s{};
  s.R1 = elementary_matrix(1, p.TETAR);
  s.R2 = elementary_matrix(2, p.BETAR);
  s.R3 = elementary_matrix(3, p.PSIR);
  const principal::Frames frames = principal::rotation_frames(p.TETAR, p.BETAR, p.PSIR);
  s.R21 = of_frame(frames.axes[2]);
  s.product = of_frame(frames.axes[3]);
  // Each entry is cumulative and is applied to the original force and tensor, so the rounding of
  // one step is not carried into the next.
  const Matrix partial[3] = {s.R1, s.R21, s.product};
  const Matrix tens = from_mat3(c.TENS);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      const double* row = partial[k].m[i];
      s.force[k][i] = (row[0] * c.FVEC.v[0] + row[1] * c.FVEC.v[1]) + row[2] * c.FVEC.v[2];
    }
    // For TETA 90 and the rows (10, 5), (5, 20), the left product gives (5, 20), (-10, -5), and
    // the transposed right factor then gives (20, -5), (-5, 10).
    s.tensor[k] = product(product(partial[k], tens), transposed(partial[k]));
  }
  return s;
}

}  // namespace explorer
