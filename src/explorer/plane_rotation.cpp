// A rotation about one axis and its Mohr's circle (plane_rotation.h).
#include "explorer/plane_rotation.h"

#include <cmath>
#include <numbers>

#include "explorer/case.h"

namespace explorer {

Plane plane_rotation(const rotation::Mat3& TENS, int axis, float degrees) {
  float angles[3] = {0.0f, 0.0f, 0.0f};
  // (first, second) directions as (row, column) indices of the tensor.
  int f = 1;
  int g = 2;
  switch (axis) {
    case kAboutX:
      angles[1] = degrees, f = 2, g = 3;
      break;
    case kAboutY:
      angles[2] = degrees, f = 3, g = 1;
      break;
    default:
      angles[0] = degrees;
      break;
  }
  Case c;
  c.ITYPE = kStress;
  c.TETA = angles[0];
  c.BETA = angles[1];
  c.PSI = angles[2];
  c.TENS = TENS;
  const Printed p = compute(c);
  Plane out{};
  out.first = p.TENSN(f, f);
  out.second = p.TENSN(g, g);
  // The member above the diagonal, as INVAR reads it.
  out.shear = f < g ? p.TENSN(f, g) : p.TENSN(g, f);

  const double a = TENS(f, f);
  const double b = TENS(g, g);
  const double t = f < g ? TENS(f, g) : TENS(g, f);
  out.centre = (a + b) / 2.0;
  const double half = (a - b) / 2.0;
  out.radius = std::hypot(half, t);
  const double twice = 2.0 * static_cast<double>(degrees) * std::numbers::pi / 180.0;
  out.first_closed = out.centre + half * std::cos(twice) + t * std::sin(twice);
  out.shear_closed = -half * std::sin(twice) + t * std::cos(twice);
  return out;
}

}  // namespace explorer
