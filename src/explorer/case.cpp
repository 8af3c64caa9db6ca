// The explorer's case (case.h), computed by the program's own routines.
#include "explorer/case.h"

#include "rotation/case.h"
#include "rotation/shear.h"

namespace explorer {

rotation::Mat3 make_tensor(int itype, const float (&normal)[3], const float (&shear)[3]) {
  rotation::Mat3 t;
  for (int i = 0; i < 3; ++i) t(i + 1, i + 1) = normal[i];
  t(1, 2) = t(2, 1) = shear[0];
  t(1, 3) = t(3, 1) = shear[1];
  t(2, 3) = t(3, 2) = shear[2];
  // Each code but kStress is halved here, kForce included; a strain shear typed as 0.002 ends as
  // 0.001 in both mirrored members.
  if (itype != kStress) rotation::to_tensorial(t);
  return t;
}

rotation::Mat3 engineering(const rotation::Mat3& M) {
  // The copy is needed because to_engineering doubles the shears in place, and compute's tensors
  // must stay tensorial.
  rotation::Mat3 e = M;
  rotation::to_engineering(e);
  return e;
}

Printed compute(const Case& c) {
  Printed p{};
  p.TETAR = rotation::to_radians(c.TETA);
  p.BETAR = rotation::to_radians(c.BETA);
  p.PSIR = rotation::to_radians(c.PSI);
  rotation::transform_case(c.ITYPE, p.TETAR, p.BETAR, p.PSIR, c.FVEC, p.FVECN, p.FMAG, c.TENS,
                           p.TENSN, p.DCM, p.AXANG, p.TINV);
  // Both are filled whatever ITYPE is; for a stress they hold doubled shears that mean nothing.
  p.TENS_ENGINEERING = engineering(c.TENS);
  p.TENSN_ENGINEERING = engineering(p.TENSN);
  return p;
}

}  // namespace explorer
