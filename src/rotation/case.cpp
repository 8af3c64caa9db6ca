// The case computation (case.h): the direction cosines, then one transformation path.
#include "rotation/case.h"

namespace rotation {

void transform_case(const std::int32_t& ITYPE, const float& TETAR, const float& BETAR,
                    const float& PSIR, const Vec3& FVEC, Vec3& FVECN, float& FMAG, const Mat3& TENS,
                    Mat3& TENSN, Mat3& DCM, Mat3& AXANG, Vec3& TINV) {
  DCOSINE(TETAR, BETAR, PSIR, DCM, AXANG);
  // Only the force vector takes the vector path. Every other code is shown as a
  // tensor by the report, so it takes the tensor path: a code below 1 from a
  // hand-edited Tensor.txt is transformed like any tensor instead of being reported
  // with a transformed tensor of zeros.
  if (ITYPE == 1) {
    FORCE(FVEC, FVECN, DCM);
    MAG(FMAG, FVECN);
  } else {
    ROTATE3(TENS, TENSN, DCM);
    INVAR(TENSN, TINV);
  }
}

}  // namespace rotation
