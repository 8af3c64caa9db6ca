// Yield measures of a stress state from its principal values, and the safety factors
// against a yield stress.
//
//   pure shear tau xy 50: Tresca 100, von Mises 86.60 (50 sqrt 3); with a yield
//     stress of 250, safety factors 2.5 and 2.8868.
//   a state without stress (also one of negative zeros): both factors +infinity.
#pragma once

#include "principal/principal.h"

namespace explorer {

struct Yield {
  double tresca;     // sigma1 - sigma3
  double von_mises;  // sqrt(((s1-s2)^2 + (s2-s3)^2 + (s3-s1)^2) / 2)
  // yield stress / equivalent stress; +infinity for a zero equivalent stress; NaN when
  // no yield stress is given (yield_stress not positive or not finite).
  double tresca_factor;
  double von_mises_factor;
};
Yield yield(const principal::Principal& p, double yield_stress);

}  // namespace explorer
