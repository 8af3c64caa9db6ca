// Degrees to radians, shared by the angle dialogue and the rotation tests.
#include "rotation/rotation.h"

namespace rotation {

float to_radians(float degrees) {
  const double product = static_cast<double>(PI) * static_cast<double>(degrees);
  // Stored through a volatile object, like every rounding of the numeric model, so
  // that no optimisation keeps the double-precision quotient.
  volatile float radians = static_cast<float>(product / 180.0);
  return radians;
}

}  // namespace rotation
