// Degrees to radians, shared by the angle dialogue and the rotation tests.
#include "rotation/model.h"
#include "rotation/rotation.h"

namespace rotation {

float to_radians(float degrees) {
  const double product = static_cast<double>(PI) * static_cast<double>(degrees);
  return round_to_single(product / static_cast<double>(180.0f));
}

}  // namespace rotation
