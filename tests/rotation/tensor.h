// A symmetric tensor built from its normal and shear components, as the
// dialogue fills TENS: the one way the rotation and principal tests write one.
#pragma once

#include "rotation/rotation.h"

namespace rotation::testing {

inline Mat3 tensor(float sx, float sy, float sz, float txy, float txz, float tyz) {
  Mat3 t;
  t(1, 1) = sx;
  t(2, 2) = sy;
  t(3, 3) = sz;
  t(1, 2) = t(2, 1) = txy;
  t(1, 3) = t(3, 1) = txz;
  t(2, 3) = t(3, 2) = tyz;
  return t;
}

}  // namespace rotation::testing
