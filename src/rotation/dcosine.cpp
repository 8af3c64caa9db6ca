// DCOSINE: direction cosines of the new axes x'''-y'''-z''' in the old axes x-y-z,
// and the nine angles between them.
#include "rotation/elementary.h"
#include "rotation/model.h"
#include "rotation/rotation.h"

namespace rotation {
namespace {

// The elementary functions take the stored single-precision angle exactly and return
// the double-precision rounding of their value. They are the program's own, the same
// bits on every platform: C libraries differ in the last bit (some by thousands of
// units near the multiples of pi/2).
double sin_of(float angle) {
  return sine(angle);
}
double cos_of(float angle) {
  return cosine(angle);
}

// Arc cosine of a stored direction cosine. Rounding can carry a cosine one unit in the
// last place beyond plus or minus one (second rotation a quarter turn); such a value is
// taken as plus or minus one, so the angle is 0 or 180 degrees. A NaN stays a NaN.
double acos_of(float cosine) {
  double x = static_cast<double>(cosine);
  if (x > 1.0) {
    x = 1.0;
  } else if (x < -1.0) {
    x = -1.0;
  }
  return arc_cosine(x);
}

// The rounding to single precision under the short name the formulas below
// are written with: r(x) stores x.
float r(double x) {
  return round_to_single(x);
}

}  // namespace

void DCOSINE(const float& TETAR, const float& BETAR, const float& PSIR, Mat3& DCM, Mat3& AXANG) {
  const float teta = TETAR;
  const float beta = BETAR;
  const float psi = PSIR;

  // Row 1: the x''' axis.
  {
    const float t = r(sin_of(psi) * static_cast<double>(r(sin_of(beta))));
    const float u = r(sin_of(teta) * static_cast<double>(t));
    DCM(1, 1) = r(cos_of(psi) * static_cast<double>(r(cos_of(teta))) - static_cast<double>(u));
  }
  {
    const float t = r(sin_of(psi) * static_cast<double>(r(sin_of(beta))));
    const float u = r(cos_of(teta) * static_cast<double>(t));
    DCM(1, 2) = r(cos_of(psi) * static_cast<double>(r(sin_of(teta))) + static_cast<double>(u));
  }
  DCM(1, 3) = -r(cos_of(beta) * static_cast<double>(r(sin_of(psi) * 1.0)));

  // Row 2: the y''' axis (y''' = y'').
  DCM(2, 1) = -r(sin_of(teta) * static_cast<double>(r(cos_of(beta) * 1.0)));
  DCM(2, 2) = r(cos_of(beta) * static_cast<double>(r(cos_of(teta))));
  DCM(2, 3) = r(sin_of(beta));

  // Row 3: the z''' axis.
  {
    const float t = r(cos_of(psi) * static_cast<double>(r(sin_of(beta))));
    const float u = r(sin_of(teta) * static_cast<double>(t));
    DCM(3, 1) = r(sin_of(psi) * static_cast<double>(r(cos_of(teta))) + static_cast<double>(u));
  }
  {
    const float t = r(cos_of(psi) * static_cast<double>(r(sin_of(beta))));
    const float u = r(cos_of(teta) * static_cast<double>(t));
    DCM(3, 2) = r(sin_of(psi) * static_cast<double>(r(sin_of(teta))) - static_cast<double>(u));
  }
  DCM(3, 3) = r(cos_of(psi) * static_cast<double>(r(cos_of(beta))));

  // Angles between the axes in degrees, row by row: the arc cosine is stored first,
  // then multiplied by 180 and divided by the single-precision PI, rounded once.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      AXANG(i, j) = r(acos_of(DCM(i, j)));
      AXANG(i, j) = r((static_cast<double>(AXANG(i, j)) * 180.0) / static_cast<double>(PI));
    }
  }
}

}  // namespace rotation
