// A rotation about one axis only: the program's routines with that one angle (TETA
// about z, BETA about x, PSI about y; the other two zero), and the plane's Mohr's
// circle worked in double precision. For the axis z the plane is x-y, the first
// direction x and the second y; for x it is y-z (first y); for y it is z-x (first z).
//
//   about z by 45 degrees of sigma x 10, sigma y -4, tau xy 24: sigma x' = 27,
//     tau x'y' = -7 (closed form 3 + 7 cos 90 + 24 sin 90 and -7 sin 90 + 24 cos 90),
//     on the circle of centre 3 and radius 25.
#pragma once

#include "rotation/rotation.h"

namespace explorer {

enum Axis : int { kAboutZ = 0, kAboutX = 1, kAboutY = 2 };
struct Plane {
  // The program's values: the normal stresses on the turned first and second
  // directions and the shear between them (TENSN members; tensorial for strain).
  float first, second, shear;
  // The circle of the plane from the untouched tensor: centre and radius.
  double centre, radius;
  // The same point from the closed form: centre + half difference cos 2a + shear sin 2a.
  double first_closed, shear_closed;
};
Plane plane_rotation(const rotation::Mat3& TENS, int axis, float degrees);

}  // namespace explorer
