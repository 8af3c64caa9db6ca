// The page's entry points: the program's own conversion of the angles, DCOSINE, FORCE
// and MAG and the exponent form, with the principal library, behind flat arrays.
#include "principal/export.h"

#include <cmath>

#include "principal/principal.h"
#include "rotation/model.h"
#include "rotation/rotation.h"
#include "text/format.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
// C linkage keeps the plain function names visible to the page, and EMSCRIPTEN_KEEPALIVE stops the
// linker from dropping functions that no C++ code calls.
#define VIRAXIAL_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define VIRAXIAL_EXPORT extern "C"
#endif

namespace {

// Affects only the status an entry point returns; the outputs are written either way.
bool all_finite(const float* x, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(static_cast<double>(x[i]))) return false;
  }
  return true;
}

// The run's radian angles and direction cosines from the angles in degrees.
rotation::Mat3 direction_cosines(const float* angles) {
  const float tetar = rotation::to_radians(angles[0]);
  const float betar = rotation::to_radians(angles[1]);
  const float psir = rotation::to_radians(angles[2]);
  rotation::Mat3 dcm;
  rotation::Mat3 axang;
  // DCOSINE fills both matrices, but only dcm is needed here, so axang is dropped.
  rotation::DCOSINE(tetar, betar, psir, dcm, axang);
  return dcm;
}

}  // namespace

// Returns -1 with nothing written if a pointer is null, 1 if an angle or one of the six tensor
// members read is infinite or NaN, otherwise 0. With 1, out is still filled.
VIRAXIAL_EXPORT int viraxial_principal(const float* tensor, const float* angles, double* out) {
  if (tensor == nullptr || angles == nullptr || out == nullptr) return -1;
  rotation::Mat3 tens;
  // Copied in the storage order of Mat3::m, so the caller must lay out its nine floats the same
  // way.
  for (int k = 0; k < 9; ++k) tens.m[k] = tensor[k];
  const rotation::Mat3 dcm = direction_cosines(angles);

  principal::Principal p;
  // There is no early return on false: p then holds NaN throughout, which carries into the
  // measures, circles and angles below.
  const bool tensor_finite = principal::principal_values_and_directions(tens, p);
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_VALUES + k] = p.value[k];
    for (int i = 0; i < 3; ++i) out[VIRAXIAL_PRINCIPAL_AXES + 3 * k + i] = p.axis[k][i];
  }
  out[VIRAXIAL_PRINCIPAL_MAX_SHEAR] = principal::max_shear(p);
  out[VIRAXIAL_PRINCIPAL_GAMMA_MAX] = principal::max_engineering_shear_strain(p);
  out[VIRAXIAL_PRINCIPAL_VON_MISES] = principal::von_mises(p);
  out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_NORMAL] = principal::octahedral_normal(p);
  out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_SHEAR] = principal::octahedral_shear(p);

  const principal::MohrCircles circles = principal::mohr_circles(p);
  // The largest circle comes last. Principal values 28, 5, -22 give centre and radius 16.5, 11.5,
  // then -8.5, 13.5, then 3, 25.
  const principal::Circle c[3] = {circles.c12, circles.c23, circles.c13};
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k] = c[k].centre;
    out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k + 1] = c[k].radius;
  }
  // Takes the tensor in x-y-z, not a rotated one, because the rows of dcm supply the new plane
  // normals. The old axes fill the first six slots and the new axes the next six, so the shear on
  // y''' is at offset 9.
  const principal::AxisPoints points = principal::axis_points(tens, dcm);
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k] = points.old_axis[k].normal;
    out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k + 1] = points.old_axis[k].shear;
    out[VIRAXIAL_PRINCIPAL_POINTS + 6 + 2 * k] = points.new_axis[k].normal;
    out[VIRAXIAL_PRINCIPAL_POINTS + 6 + 2 * k + 1] = points.new_axis[k].shear;
  }
  const principal::EulerAngles e = principal::angles_to_principal(p);
  out[VIRAXIAL_PRINCIPAL_ANGLES] = e.teta;
  out[VIRAXIAL_PRINCIPAL_ANGLES + 1] = e.beta;
  out[VIRAXIAL_PRINCIPAL_ANGLES + 2] = e.psi;
  out[VIRAXIAL_PRINCIPAL_QUARTER_TURN] = e.quarter_turn ? 1.0 : 0.0;
  return tensor_finite && all_finite(angles, 3) ? 0 : 1;
}

VIRAXIAL_EXPORT int viraxial_frames(const float* angles, double* out) {
  if (angles == nullptr || out == nullptr) return -1;
  const principal::Frames f =
      principal::rotation_frames(rotation::to_radians(angles[0]), rotation::to_radians(angles[1]),
                                 rotation::to_radians(angles[2]));
  // Step, then axis, then component: the z component of y'' (s = 2, a = 1, i = 2) lands at 23.
  for (int s = 0; s < 4; ++s) {
    for (int a = 0; a < 3; ++a) {
      for (int i = 0; i < 3; ++i) out[9 * s + 3 * a + i] = f.axes[s][a][i];
    }
  }
  // The single-precision matrix is computed separately from the double-precision f.axes[3], so the
  // two can differ in the last digits.
  const rotation::Mat3 dcm = direction_cosines(angles);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      out[VIRAXIAL_FRAMES_DCM + 3 * (i - 1) + (j - 1)] = static_cast<double>(dcm(i, j));
    }
  }
  return all_finite(angles, 3) ? 0 : 1;
}

VIRAXIAL_EXPORT int viraxial_force(const float* force, const float* angles, double* out) {
  if (force == nullptr || angles == nullptr || out == nullptr) return -1;
  rotation::Vec3 fvec;
  for (int i = 0; i < 3; ++i) fvec.v[i] = force[i];
  const rotation::Mat3 dcm = direction_cosines(angles);
  rotation::Vec3 fvecn;
  // Must precede MAG, which takes the magnitude from the rotated components in fvecn.
  rotation::FORCE(fvec, fvecn, dcm);
  float fmag = 0.0f;
  rotation::MAG(fmag, fvecn);
  for (int i = 0; i < 3; ++i) {
    out[i] = static_cast<double>(fvec.v[i]);
    out[VIRAXIAL_FORCE_NEW + i] = static_cast<double>(fvecn.v[i]);
  }
  out[VIRAXIAL_FORCE_MAGNITUDE] = static_cast<double>(fmag);
  // Judges the inputs only; a magnitude that overflows from finite input still returns 0.
  return all_finite(force, 3) && all_finite(angles, 3) ? 0 : 1;
}

VIRAXIAL_EXPORT int viraxial_format_e12_6(double x, char* out) {
  if (out == nullptr) return -1;
  text::format_exponent(rotation::r(x), 12, 6, out);
  // The text fills out[0] to out[11], so the caller's buffer needs at least 13 characters.
  out[12] = '\0';
  return 0;
}
