// One case of the explorer beside the page's console: the angles and the quantity, as a
// run would hold them, and what the program computes and its report prints of it, by
// the program's own routines (to_radians, then transform_case: DCOSINE, then FORCE and
// MAG or ROTATE3 and INVAR), in single precision.
//
// Worked examples:
//   stress sigma x 10, sigma y 20, sigma z 30, tau xy 2, tau xz 3, tau yz 4, angles
//     30, 45, 60: TINV = (60, 1071, 5587.9995) as the report prints them.
//   strain with the engineering shears 0.002, 0.004, 0.006 typed: TENS holds 0.001,
//     0.002, 0.003 above and below the diagonal; TENS_ENGINEERING 0.002, 0.004, 0.006.
#pragma once

#include <cstdint>

#include "rotation/rotation.h"

namespace explorer {

// The quantity's type code, as the dialogue's menu numbers it.
enum Kind : int { kForce = 1, kStress = 2, kStrain = 3 };

// One case: the run's ITYPE, TETA, BETA, PSI (degrees), FVEC and TENS, single
// precision. For a strain tensor TENS holds the tensorial shears, as the dialogue
// leaves them after halving the engineering shears typed (make_tensor does it).
struct Case {
  std::int32_t ITYPE = kStress;
  float TETA = 0.0f;
  float BETA = 0.0f;
  float PSI = 0.0f;
  rotation::Vec3 FVEC;
  rotation::Mat3 TENS;
};

// A symmetric tensor from the six components the dialogue asks for: the normal
// ones, then the shears xy, xz, yz. For a strain tensor the shears are the
// engineering ones and are halved as the dialogue halves them.
rotation::Mat3 make_tensor(int itype, const float (&normal)[3], const float (&shear)[3]);

// What the program computes and its report prints, by the program's routines.
// For a strain tensor TENS_ENGINEERING and TENSN_ENGINEERING are the report's second
// displays, the shears doubled as the report doubles them (upper members doubled,
// lower members copied from them).
struct Printed {
  float TETAR, BETAR, PSIR;
  rotation::Mat3 DCM;
  rotation::Mat3 AXANG;
  rotation::Vec3 FVECN;
  float FMAG = 0.0f;
  rotation::Mat3 TENSN;
  rotation::Vec3 TINV;
  rotation::Mat3 TENS_ENGINEERING;
  rotation::Mat3 TENSN_ENGINEERING;
};
Printed compute(const Case& c);

// The report's engineering display of a tensor with tensorial shears.
rotation::Mat3 engineering(const rotation::Mat3& M);

}  // namespace explorer
