// The explorer beside the page's console: one case (the angles and the quantity, as a
// run would hold them) computed at every change of a field, by the program's own
// routines, with the aids students find in other stress tools computed beside them.
//
// What the report prints comes from the program's routines in the driver's order:
// to_radians, DCOSINE, then FORCE and MAG or ROTATE3 and INVAR, single precision
// (`Printed`). Everything else here is an aid in double precision, worked from the
// case's single-precision values: the elementary matrices of the three rotations and
// their product, the quantity after each rotation, the traction on a plane, the yield
// measures, a plane rotation about one axis.
//
// Pure: no state, no heap memory, no I/O.
//
// Worked examples:
//   stress sigma x 10, sigma y 20, sigma z 30, tau xy 2, tau xz 3, tau yz 4, angles
//     30, 45, 60: TINV = (60, 1071, 5587.9995) as the report prints them.
//   traction of sigma x 100 (uniaxial) on the plane with normal (1, 1, 0)/sqrt(2):
//     t = (70.71, 0, 0), normal 50, shear 50.
//   pure shear tau xy 50: Tresca 100, von Mises 86.60 (50 sqrt 3); with a yield
//     stress of 250, safety factors 2.5 and 2.8868.
//   plane rotation about z by 45 degrees of sigma x 10, sigma y -4, tau xy 24:
//     sigma x' = 27, tau x'y' = -7 (closed form 3 + 7 cos 90 + 24 sin 90 and
//     -7 sin 90 + 24 cos 90).
#pragma once

#include "principal/principal.h"
#include "rotation/rotation.h"

namespace explorer {

// The quantity's type code, as the dialogue's menu numbers it.
enum Kind : int { kForce = 1, kStress = 2, kStrain = 3 };

// One case: the run's ITYPE, TETA, BETA, PSI (degrees), FVEC and TENS, single
// precision. For a strain tensor TENS holds the tensorial shears, as the dialogue
// leaves them after halving the engineering shears typed (make_strain does it).
struct Case {
  int ITYPE = kStress;
  float TETA = 0.0f;
  float BETA = 0.0f;
  float PSI = 0.0f;
  rotation::Vec3 FVEC;
  rotation::Mat3 TENS;
};

// A symmetric tensor from the six components the dialogue asks for: the normal
// ones, then the shears xy, xz, yz. For a strain tensor the shears are the
// engineering ones and are halved as the dialogue halves them.
rotation::Mat3 make_tensor(int itype, const float (&normal)[3], const float (&shear)[3]);

// What the program computes and its report prints, by the program's routines.
// For a strain tensor TENS_ENGINEERING and TENSN_ENGINEERING are the report's second
// displays, the shears doubled as the report doubles them (upper members doubled,
// lower members copied from them).
struct Printed {
  float TETAR, BETAR, PSIR;
  rotation::Mat3 DCM;
  rotation::Mat3 AXANG;
  rotation::Vec3 FVECN;
  float FMAG = 0.0f;
  rotation::Mat3 TENSN;
  rotation::Vec3 TINV;
  rotation::Mat3 TENS_ENGINEERING;
  rotation::Mat3 TENSN_ENGINEERING;
};
Printed compute(const Case& c);

// The report's engineering display of a tensor with tensorial shears.
rotation::Mat3 engineering(const rotation::Mat3& M);

// A 3x3 matrix in double precision, row by row: m[i][j] is row i+1, column j+1.
struct Matrix {
  double m[3][3];
};
Matrix transposed(const Matrix& a);
Matrix product(const Matrix& a, const Matrix& b);
Matrix from_mat3(const rotation::Mat3& t);

// The elementary matrices of the three rotations (new axes in the rows, old
// coordinates in the columns), with the program's sine and cosine of the radian
// angles the run stores:
//   R1, TETA about z:   ( c  s  0 / -s  c  0 /  0  0  1 )
//   R2, BETA about x':  ( 1  0  0 /  0  c  s /  0 -s  c )
//   R3, PSI about y'':  ( c  0 -s /  0  1  0 /  s  0  c )
// and their product R3 R2 R1, which is the DCM to single precision.
// elementary_matrix(1, TETAR) is R1, (2, BETAR) R2, (3, PSIR) R3.
Matrix elementary_matrix(int which, float radians);
struct Steps {
  Matrix R1, R2, R3;
  Matrix R21;      // R2 R1: the axes x''-y''-z'' in x-y-z
  Matrix product;  // R3 R2 R1
  // The quantity after TETA, after BETA, after PSI (force components or the
  // tensor, with tensorial shears for strain): R v, or R T R transposed.
  double force[3][3];
  Matrix tensor[3];
};
Steps steps(const Case& c, const Printed& p);

// The traction on the plane with unit normal n (n is scaled to unit length): t = T n,
// its normal part sigma_n = n.t and its shear part t - sigma_n n, of magnitude tau.
struct Traction {
  double n[3];  // the unit normal used
  double t[3];
  double normal;
  double shear_vector[3];
  double shear;  // never negative
};
// False for a zero or non-finite normal (then everything is NaN).
bool traction(const Matrix& T, const double (&n)[3], Traction& out);
// The unit normal at the polar angle phi from z and the azimuth theta from x toward
// y, in degrees: (sin phi cos theta, sin phi sin theta, cos phi).
void normal_from_angles(double phi_degrees, double theta_degrees, double (&n)[3]);

// Yield measures of a stress state from its principal values.
struct Yield {
  double tresca;     // sigma1 - sigma3
  double von_mises;  // sqrt(((s1-s2)^2 + (s2-s3)^2 + (s3-s1)^2) / 2)
  // yield stress / equivalent stress; infinity for a zero equivalent stress; NaN when
  // no yield stress is given (yield_stress not positive or not finite).
  double tresca_factor;
  double von_mises_factor;
};
Yield yield(const principal::Principal& p, double yield_stress);

// A rotation about one axis only: the program's routines with that one angle (TETA
// about z, BETA about x, PSI about y; the other two zero), and the plane's Mohr's
// circle worked in double precision. For the axis z the plane is x-y, the first
// direction x and the second y; for x it is y-z (first y); for y it is z-x (first z).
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
