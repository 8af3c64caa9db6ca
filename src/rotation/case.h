// One case, computed as the program computes it: the driver's steps between the
// dialogue and the report, for the run and for the page's explorer alike.
//
// DCOSINE from the radian angles; then, for the force vector (ITYPE 1), FORCE and
// MAG; for every other code ROTATE3 and INVAR. The members of the path not taken are
// left as they are (zero in a fresh run).
//
//   ITYPE 2, TETA 30, BETA 45, PSI 60 (radians by to_radians), sigma x 10, sigma y
//     20, sigma z 30, tau xy 2, tau xz 3, tau yz 4: TINV = (60, 1071, 5587.9995).
//   ITYPE 1, TETA 30, FVEC (10, 0, 0): FVECN = (8.6602535, -5, 0), FMAG = 10.
//   ITYPE 0 (a hand-edited Tensor.txt): the tensor path, as for 3.
#pragma once

#include <cstdint>

#include "rotation/rotation.h"

namespace rotation {

void transform_case(const std::int32_t& ITYPE, const float& TETAR, const float& BETAR,
                    const float& PSIR, const Vec3& FVEC, Vec3& FVECN, float& FMAG, const Mat3& TENS,
                    Mat3& TENSN, Mat3& DCM, Mat3& AXANG, Vec3& TINV);

}  // namespace rotation
