// INVAR and MAG: the scalars reported beside the transformed quantity.
#include <cmath>

#include "rotation/model.h"
#include "rotation/rotation.h"

namespace rotation {

void INVAR(const Mat3& TENSN, Vec3& TINV) {
  // Only the diagonal and the members above it are read.
  const double t11 = TENSN(1, 1);
  const double t22 = TENSN(2, 2);
  const double t33 = TENSN(3, 3);
  const double t12 = TENSN(1, 2);
  const double t13 = TENSN(1, 3);
  const double t23 = TENSN(2, 3);

  TINV(1) = round_to_single((t11 + t22) + t33);

  const double s = (t11 * t22 + t11 * t33) + t22 * t33;
  const double q = (t12 * t12 + t13 * t13) + t23 * t23;
  TINV(2) = round_to_single(s - q);

  const double d1 = (t11 * t22) * t33 - (t23 * t23) * t11;
  const double d2 = d1 - (t13 * t13) * t22;
  const double d3 = d2 - (t12 * t12) * t33;
  TINV(3) = round_to_single(d3 + ((2.0 * t12) * t13) * t23);
}

void MAG(float& FMAG, const Vec3& FVECN) {
  const double x = FVECN(1);
  const double y = FVECN(2);
  const double z = FVECN(3);
  FMAG = round_to_single(std::sqrt((x * x + y * y) + z * z));
}

}  // namespace rotation
