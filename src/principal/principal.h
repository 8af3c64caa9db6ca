// Principal values and axes of a stress or strain tensor, the measures drawn beside
// the report (maximum shear, von Mises, octahedral stresses, Mohr's circles), the
// rotation angles that take x-y-z to the principal axes, and the frames of the three
// rotations step by step.
//
// These are the browser page's drawings, not part of the report: they take the
// values a run stores (TENS, TENSN, DCM, the radian angles, all single precision)
// exactly and work in double precision from there. Pure: no state, no heap memory,
// no I/O. Only the diagonal and the members above it, T(1,2), T(1,3) and T(2,3),
// are read of a tensor, as INVAR reads them; a member below the diagonal is taken
// to be its mirror.
//
// A strain tensor is passed as the run holds it, with tensorial shear components
// (epsilon = gamma / 2): the same routines give its principal strains, and
// max_engineering_shear_strain gives gamma max = epsilon1 - epsilon3.
//
// Worked examples:
//   sigma x 10, sigma y -4, tau xy 24, sigma z 5: principal values 28, 5, -22;
//     n1 = (0.8, 0.6, 0), n2 = (0, 0, 1), n3 = (0.6, -0.8, 0); angles to the
//     principal axes TETA = atan2(3, 4) = 36.869898 degrees, BETA = 90, PSI = 0
//     (the quarter-turn rule).
//   tau xy = tau xz = tau yz = 1: principal values 2, -1, -1 (a repeated root; the
//     triad is still orthonormal and right-handed).
//   Hydrostatic p: p, p, p with the axes x, y, z; von Mises 0.
#pragma once

#include "rotation/rotation.h"

namespace principal {

// Principal values in descending order and their unit axes in x-y-z coordinates.
//
// Sign rule: the component of largest magnitude of n1 and of n2 is positive; components
// within kTieTolerance of the largest count as equally large, and the first of them
// (x before y before z) decides. n3 = n1 x n2, so the triad is right-handed.
//
// Where principal values repeat, any orthonormal basis of their common principal
// plane (or of the whole space) is a set of principal axes; the one given is the one
// the Jacobi rotations reach from x, y, z (for a diagonal tensor: x, y, z themselves),
// put in order and signed by the rule above.
struct Principal {
  double value[3];    // sigma1 >= sigma2 >= sigma3
  double axis[3][3];  // axis[k] is n(k+1): axis[k][0], [1], [2] its x, y, z components
};

inline constexpr double kTieTolerance = 1e-9;

// Fills p and returns true. A tensor with an infinite or NaN member among the six read
// gives false, with every value and axis component NaN.
bool principal_values_and_directions(const rotation::Mat3& T, Principal& p);

// Maximum shear stress (sigma1 - sigma3) / 2.
double max_shear(const Principal& p);
// Maximum engineering shear strain gamma max = epsilon1 - epsilon3, of a tensor with
// tensorial shear components.
double max_engineering_shear_strain(const Principal& p);
// sqrt(((s1 - s2)^2 + (s2 - s3)^2 + (s3 - s1)^2) / 2).
double von_mises(const Principal& p);
// (s1 + s2 + s3) / 3.
double octahedral_normal(const Principal& p);
// sqrt((s1 - s2)^2 + (s2 - s3)^2 + (s3 - s1)^2) / 3.
double octahedral_shear(const Principal& p);

// Mohr's circles: each through two principal values on the normal-stress axis.
struct Circle {
  double centre;
  double radius;  // never negative
};
struct MohrCircles {
  Circle c12;  // through sigma1 and sigma2
  Circle c23;  // through sigma2 and sigma3
  Circle c13;  // through sigma1 and sigma3, the largest
};
MohrCircles mohr_circles(const Principal& p);

// The traction on the plane with unit normal n (n is scaled to unit length first) of
// the tensor T (rows and columns as written, all nine members read): t = T n, its
// normal part sigma_n = n.t and its shear part t - sigma_n n, of magnitude tau.
//   sigma x 100 alone, n = (1, 1, 0): t = (70.71, 0, 0), normal 50, shear 50.
struct Traction {
  double n[3];  // the unit normal used
  double t[3];
  double normal;
  double shear_vector[3];
  double shear;  // never negative
};
// False for a zero or non-finite normal (then everything is NaN).
bool traction(const double (&T)[3][3], const double (&n)[3], Traction& out);

// The point (normal, shear) of Mohr's plane for the plane with normal n: the traction's
// normal stress n.Tn and the magnitude of its shear vector, for the symmetric tensor
// of T's diagonal and upper members. n is scaled to unit length first (a row of DCM is
// unit only to single precision). A zero normal gives NaN for both.
struct PlanePoint {
  double normal;
  double shear;  // never negative
};
PlanePoint plane_point(const rotation::Mat3& T, const double (&n)[3]);

// The points of the planes normal to the old axes x, y, z and to the new axes x''',
// y''', z''' (the rows of DCM), for the tensor T in x-y-z (the run's TENS).
struct AxisPoints {
  PlanePoint old_axis[3];
  PlanePoint new_axis[3];
};
AxisPoints axis_points(const rotation::Mat3& T, const rotation::Mat3& DCM);

// Rotation angles in degrees, in the program's order: TETA about z, BETA about x',
// PSI about y''.
struct EulerAngles {
  double teta;
  double beta;  // from -90 to 90
  double psi;
  bool quarter_turn;  // the rule for BETA = +-90 was applied
};

// cos(BETA) below which BETA counts as a quarter turn (about 5.7e-7 degrees from 90).
inline constexpr double kQuarterTurnCosine = 1e-8;

// The angles whose direction cosines (rows: new axes in old coordinates) are the given
// right-handed orthonormal rows L. With DCM = R3 R2 R1: L(2,3) = sin BETA,
// L(2,1) = -cos BETA sin TETA, L(2,2) = cos BETA cos TETA, L(1,3) = -sin PSI cos BETA,
// L(3,3) = cos PSI cos BETA. So BETA = atan2(L(2,3), hypot(L(2,1), L(2,2))),
// TETA = atan2(-L(2,1), L(2,2)) and PSI = atan2(-L(1,3), L(3,3)), TETA and PSI in
// (-180, 180].
// Quarter-turn rule: where cos BETA = hypot(L(2,1), L(2,2)) is below kQuarterTurnCosine,
// only TETA + PSI (BETA = 90) or TETA - PSI (BETA = -90) is determined; then BETA is
// exactly +90 or -90 (the sign of L(2,3)), PSI = 0 and TETA = atan2(L(1,2), L(1,1)),
// since with cos BETA = 0 and PSI = 0, L(1,1) = cos TETA and L(1,2) = sin TETA.
EulerAngles euler_angles(const double (&L)[3][3]);

// The angles that take x-y-z to the principal axes (x''' along n1, y''' along n2,
// z''' along n3), for the triad exactly as principal_values_and_directions signs it.
EulerAngles angles_to_principal(const Principal& p);

// The elementary matrix of one rotation (new axes in the rows, old coordinates in the
// columns), with the program's sine and cosine of the radian angle the run stores:
//   1, TETA about z:   ( c  s  0 / -s  c  0 /  0  0  1 )
//   2, BETA about x':  ( 1  0  0 /  0  c  s /  0 -s  c )
//   3, PSI about y'':  ( c  0 -s /  0  1  0 /  s  0  c )
// Any other `which` is taken as 3.
void elementary_rotation(int which, float radians, double (&R)[3][3]);

// The axes after each rotation, as unit vectors in x-y-z coordinates, from the
// definitions in double precision with the program's sine and cosine of the stored
// radian angles: axes[0] x-y-z, axes[1] x'-y'-z' (after TETA about z), axes[2]
// x''-y''-z'' (after BETA about x'), axes[3] x'''-y'''-z''' (after PSI about y''), whose
// rows are DCM to single precision. axes[s][a] is axis a (0 x, 1 y, 2 z) of step s.
// axes[1] is the elementary rotation R1, axes[2] the product R2 R1 and axes[3] the
// product R3 (R2 R1), each element summed left to right.
struct Frames {
  double axes[4][3][3];
};
Frames rotation_frames(float TETAR, float BETAR, float PSIR);

}  // namespace principal
