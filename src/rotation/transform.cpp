// FORCE, MULT and ROTATE3: the quantity in the new axes. New vector components are
// DCM times the old ones; a tensor becomes DCM times the tensor times the transpose
// of DCM, the right-hand product formed and stored first.
#include "rotation/model.h"
#include "rotation/rotation.h"

namespace rotation {
namespace {

// Sum of three products of stored values, the first two added first, rounded once.
float dot3(float a1, float b1, float a2, float b2, float a3, float b3) {
  const double p1 = static_cast<double>(a1) * static_cast<double>(b1);
  const double p2 = static_cast<double>(a2) * static_cast<double>(b2);
  const double p3 = static_cast<double>(a3) * static_cast<double>(b3);
  return round_to_single((p1 + p2) + p3);
}

}  // namespace

void FORCE(const Vec3& FVEC, Vec3& FVECN, const Mat3& DCM) {
  // Formed in full before it is stored, so that the result may share storage with
  // either input.
  Vec3 result;
  for (int i = 1; i <= 3; ++i) {
    result(i) = dot3(DCM(i, 1), FVEC(1), DCM(i, 2), FVEC(2), DCM(i, 3), FVEC(3));
  }
  FVECN = result;
}

void MULT(const Mat3& A, const Mat3& B, Mat3& P) {
  // Row by row; formed in full before it is stored, so a product written over one of
  // its factors still comes out right.
  Mat3 result;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      result(i, j) = dot3(A(i, 1), B(1, j), A(i, 2), B(2, j), A(i, 3), B(3, j));
    }
  }
  P = result;
}

void ROTATE3(const Mat3& TENS, Mat3& TENSN, const Mat3& DCM) {
  Mat3 DCMT;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      DCMT(j, i) = DCM(i, j);
    }
  }
  Mat3 TENSDT;
  MULT(TENS, DCMT, TENSDT);
  MULT(DCM, TENSDT, TENSN);
}

}  // namespace rotation
