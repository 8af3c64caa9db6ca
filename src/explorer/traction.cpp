// The traction on a plane (traction.h).
#include "explorer/traction.h"

#include <cmath>
#include <numbers>

namespace explorer {

bool traction(const Matrix& T, const double (&n)[3], Traction& out) {
  return principal::traction(T.m, n, out);
}

// Theta has no effect at phi 0, where sin phi is zero. At phi 90 the cosine leaves a residue of
// about 6e-17 in n[2], not an exact zero.
void normal_from_angles(double phi_degrees, double theta_degrees, double (&n)[3]) {
  const double phi = phi_degrees * std::numbers::pi / 180.0;
  const double theta = theta_degrees * std::numbers::pi / 180.0;
  n[0] = std::sin(phi) * std::cos(theta);
  n[1] = std::sin(phi) * std::sin(theta);
  n[2] = std::cos(phi);
}

}  // namespace explorer
