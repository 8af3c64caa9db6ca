// The three rotations step by step: the elementary matrices of the three rotations
// (new axes in the rows, old coordinates in the columns), with the program's sine and
// cosine of the radian angles the run stores,
//   R1, TETA about z:   ( c  s  0 / -s  c  0 /  0  0  1 )
//   R2, BETA about x':  ( 1  0  0 /  0  c  s /  0 -s  c )
//   R3, PSI about y'':  ( c  0 -s /  0  1  0 /  s  0  c )
// their products R2 R1 and R3 R2 R1 (the frames principal::rotation_frames draws; the
// last is the DCM to single precision), and the quantity after each rotation.
//
//   TETA 90, BETA 0, PSI 0, sigma x 10, sigma y 20, tau xy 5: after TETA the tensor is
//     (20, -5, 0 / -5, 10, 0 / 0, 0, 0) to the quarter turn's residue, and stays so.
#pragma once

#include "explorer/case.h"
#include "explorer/matrix.h"

namespace explorer {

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

}  // namespace explorer
