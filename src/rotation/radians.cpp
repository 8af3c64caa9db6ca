// Degrees to radians, shared by the angle dialogue and the rotation tests.
#include "rotation/rotation.h"

namespace rotation {

float to_radians(float degrees) {
  const double product = static_cast<double>(PI) * static_cast<double>(degrees);
  return static_cast<float>(product / 180.0);
}

}  // namespace rotation
