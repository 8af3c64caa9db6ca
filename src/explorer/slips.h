// "¿Dónde me equivoqué?": a student's hand calculation of one step, checked number by
// number against the program's, and, where it is wrong, the usual slips it matches.
//
// The steps and the numbers a student types for each (empty ones are skipped):
//   R1, R2, R3      an elementary matrix, row by row (9)
//   DCM             the direction cosines, row by row (9)
//   Transformed     the tensor in x'''-y'''-z''' row by row (9; for strain with the
//                   tensorial shears, the report's first display), or the force (3)
//   Invariants      TINV (3), or the force's magnitude (1)
//
// Each typed number is compared with the program's (compare_typed: the same printed
// digits, or right to the digits typed). Where some are wrong, each slip below gives
// the numbers it would have produced; a slip matches when every typed number lies
// within 0.5 % of the scale of its candidate, and the candidate differs from the right
// numbers somewhere in what was typed:
//   Transposed          the matrix transposed (D^T T D for the tensor)
//   OppositeSense       every angle turned the other way (for an elementary matrix the
//                       same as its transpose: both are named)
//   FixedAxes           the rotations about the fixed axes z, x, y: R1 R2 R3
//   OtherOrder          the three elementary matrices multiplied in another order
//                       (order_mask says which: bit k for kOrders[k])
//   DegreesAsRadians    the angles in degrees taken as radians
//   ForgotTranspose     D T D instead of D T D^T
//   EngineeringInTensor a strain tensor with the engineering shears gamma where the
//                       tensorial ones gamma / 2 belong
//   EngineeringOut      the transformed tensor's shears given as engineering shears
//                       (doubled) where the tensorial ones are asked for
//   SecondInvariantSign the second invariant with the opposite sign convention
//
// Example: TETA 30, BETA 0, PSI 0, R1 typed as (0.866 -0.5 0 / 0.5 0.866 0 / 0 0 1):
// wrong, Transposed and OppositeSense.
#pragma once

#include <string_view>

#include "explorer/case.h"
#include "explorer/typed.h"

namespace explorer {

enum class Step : int { R1 = 0, R2 = 1, R3 = 2, DCM = 3, Transformed = 4, Invariants = 5 };

enum Slip : unsigned {
  kTransposed = 1u << 0,
  kOppositeSense = 1u << 1,
  kFixedAxes = 1u << 2,
  kOtherOrder = 1u << 3,
  kDegreesAsRadians = 1u << 4,
  kForgotTranspose = 1u << 5,
  kEngineeringInTensor = 1u << 6,
  kEngineeringOut = 1u << 7,
  kSecondInvariantSign = 1u << 8,
};

// The other orders of the product, by the order in which the rotations are applied
// (the right-most factor first): kOrders[k] names the product written left to right.
inline constexpr const char* kOrders[4] = {"R2 R3 R1", "R3 R1 R2", "R1 R3 R2", "R2 R1 R3"};

// How many numbers the step takes for the case's kind.
int step_size(Step step, int itype);

struct Diagnosis {
  int size = 0;             // the numbers of this step (9, 3 or 1)
  float expected[9] = {};   // the program's (R1, R2, R3: the aid's, in single precision)
  Agreement marks[9] = {};  // one per number; Unreadable also for an empty one
  bool typed[9] = {};       // the number was typed
  bool right = false;       // every typed number agrees, and at least one was typed
  bool close = false;       // not right, but every typed number within 0.5 % of the scale
  unsigned slips = 0;       // Slip bits that match
  unsigned order_mask = 0;  // for kOtherOrder
};

Diagnosis diagnose(const Case& c, Step step, const std::string_view (&typed)[9]);

}  // namespace explorer
