// The engineering-shear rule, in both directions (shear.h).
#include "rotation/shear.h"

#include "rotation/model.h"

namespace rotation {
namespace {

// The lower members become exact copies of the upper ones, once those are final.
void mirror(Mat3& M) {
  M(2, 1) = M(1, 2);
  M(3, 1) = M(1, 3);
  M(3, 2) = M(2, 3);
}

}  // namespace

void to_tensorial(Mat3& M) {
  M(1, 2) = halved(M(1, 2));
  M(1, 3) = halved(M(1, 3));
  M(2, 3) = halved(M(2, 3));
  mirror(M);
}

void to_engineering(Mat3& M) {
  M(1, 2) = doubled(M(1, 2));
  M(1, 3) = doubled(M(1, 3));
  M(2, 3) = doubled(M(2, 3));
  mirror(M);
}

}  // namespace rotation
