// Transformation mathematics: direction cosines and axis angles, vector and
// tensor transformation, invariants and magnitude.
//
// Numeric model: every stored value is single precision; each formula is
// evaluated in double precision in the grouping written next to it, and only
// its result (and the intermediate values named r( ) there) is rounded to
// single precision. Sine, cosine and arc cosine take the stored single-precision
// argument in double precision; the square root takes the double-precision sum.
//
// The routines take every argument by reference, return nothing, keep no state
// and allocate nothing.
//
// Worked examples (angles in degrees, converted by to_radians):
//   to_radians: 30 -> 0.52359879, 90 -> 1.5707964 (3FC90FDB), 180 -> PI exactly,
//     358 -> 6.2482791 (40C7F1E7).
//   DCOSINE, TETA 90: DCM(1,1) = DCM(2,2) = -4.371139e-8 (B33BBD2E), DCM(1,2) = 1,
//     DCM(2,1) = -1; AXANG rows (90, 0, 90), (180, 90, 90), (90, 90, 0).
//   DCOSINE, TETA 180: DCM(1,2) = -8.742278e-8, DCM(2,1) = +8.742278e-8;
//     AXANG(1,2) = 90 but AXANG(2,1) = 89.99999 (42B3FFFF).
//   DCOSINE, TETA 390: DCM(1,2) = 0.50000006 where TETA 30 gives 0.5.
//   ROTATE3, TETA 90, sigma x 10, sigma y 20, tau xy 5: TENSN rows
//     (20, -5.0000005, 0), (-5.0000005, 10, 0), (0, 0, 0), shears C0A00001.
//   INVAR, TETA 30, sigma x 100: TINV = (100, 5.698204e-5 (386F0000), 0).
//   MAG, FVECN (1, 1, 1): FMAG = 1.7320508 (3FDDB3D7).
// An arc-cosine argument beyond plus or minus one is taken as plus or minus one;
// infinities and NaNs flow through the formulas without a message.
#pragma once

namespace rotation {

// A 3x3 matrix stored column by column, indexed (row, column) from 1.
struct Mat3 {
  float m[9] = {};
  float& operator()(int row, int column) { return m[(column - 1) * 3 + (row - 1)]; }
  float operator()(int row, int column) const { return m[(column - 1) * 3 + (row - 1)]; }
};

// A 3-vector of x, y and z components, indexed from 1.
struct Vec3 {
  float v[3] = {};
  float& operator()(int i) { return v[i - 1]; }
  float operator()(int i) const { return v[i - 1]; }
};

// 3.1415927, the single-precision value nearest to pi (40490FDB).
inline constexpr float PI = 3.14159274101257324f;

// (PI times the angle) divided by 180.0, both in double precision, rounded once:
// 358 degrees gives 6.2482791 (40C7F1E7).
float to_radians(float degrees);

void DCOSINE(const float& TETAR, const float& BETAR, const float& PSIR, Mat3& DCM, Mat3& AXANG);
void FORCE(const Vec3& FVEC, Vec3& FVECN, const Mat3& DCM);
void ROTATE3(const Mat3& TENS, Mat3& TENSN, const Mat3& DCM);
// P = A B, row by row. P may share storage with A or B.
void MULT(const Mat3& A, const Mat3& B, Mat3& P);
void INVAR(const Mat3& TENSN, Vec3& TINV);
// The result comes first: FMAG is the length of FVECN.
void MAG(float& FMAG, const Vec3& FVECN);

}  // namespace rotation
