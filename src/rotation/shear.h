// The engineering-shear rule of a strain tensor: the user types the engineering
// shear strains gamma, the run holds the tensorial ones gamma / 2, and the report
// shows them doubled again. Both directions change the three members above the
// diagonal under the numeric model (halved and doubled of model.h) and then copy
// each below the diagonal, where the lower members are overwritten.
//
//   to_tensorial: (1,2) 0.002 -> 0.001, and (2,1) becomes 0.001
//   to_engineering: (1,2) 0.001 -> 0.002, (2,1) becomes 0.002 whatever it held;
//     (1,2) 3e38 -> +Infinity
// The diagonal is never touched.
#pragma once

#include "rotation/rotation.h"

namespace rotation {

// The dialogue's halving of the shears typed, then the mirror copies.
void to_tensorial(Mat3& M);
// The report's doubling for its engineering display, then the mirror copies.
void to_engineering(Mat3& M);

}  // namespace rotation
