// The traction on a plane of the case's tensor: principal::traction, the one the page's
// Mohr points are drawn with, for all nine members as the case holds them; and the
// plane's normal from two angles.
//
//   sigma x 100 alone on the plane with normal (1, 1, 0)/sqrt(2): t = (70.71, 0, 0),
//     normal 50, shear 50.
//   normal_from_angles(90, 0): (1, 0, 0); (0, anything): (0, 0, 1).
#pragma once

#include "explorer/matrix.h"
#include "principal/principal.h"

namespace explorer {

using Traction = principal::Traction;

// t = T n of the unit normal n (scaled to unit length), its normal and shear parts.
// False for a zero or non-finite normal (then everything is NaN).
bool traction(const Matrix& T, const double (&n)[3], Traction& out);

// The unit normal at the polar angle phi from z and the azimuth theta from x toward
// y, in degrees: (sin phi cos theta, sin phi sin theta, cos phi).
void normal_from_angles(double phi_degrees, double theta_degrees, double (&n)[3]);

}  // namespace explorer
