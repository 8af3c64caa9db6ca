// Values beyond the single-precision range, infinities and NaNs: they flow through
// the routines without a message, and a result shares storage with an input safely.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rotation/rotation.h"

namespace rotation {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Vec3 vec(float x, float y, float z) {
  Vec3 v;
  v(1) = x;
  v(2) = y;
  v(3) = z;
  return v;
}

Mat3 dcm_of(float teta, float beta, float psi) {
  float tetar = to_radians(teta), betar = to_radians(beta), psir = to_radians(psi);
  Mat3 dcm, axang;
  DCOSINE(tetar, betar, psir, dcm, axang);
  return dcm;
}

// A non-finite first angle spoils exactly the direction cosines that depend on it,
// and their axis angles; those of the other two rotations stay as without it.
TEST(NonFinite, FirstAngleSpoilsOnlyWhatDependsOnIt) {
  for (const float teta : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(teta);
    float tetar = teta, betar = 0, psir = 0;
    Mat3 dcm, axang;
    DCOSINE(tetar, betar, psir, dcm, axang);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 2; ++j) {
        EXPECT_TRUE(std::isnan(dcm(i, j))) << "DCM(" << i << "," << j << ")";
        EXPECT_TRUE(std::isnan(axang(i, j))) << "AXANG(" << i << "," << j << ")";
      }
    }
    // The third column is -sin(PSI) cos(BETA), sin(BETA), cos(PSI) cos(BETA).
    EXPECT_EQ(dcm(1, 3), 0.0f);
    EXPECT_EQ(dcm(2, 3), 0.0f);
    EXPECT_EQ(dcm(3, 3), 1.0f);
    EXPECT_EQ(axang(1, 3), 90.0f);
    EXPECT_EQ(axang(2, 3), 90.0f);
    EXPECT_EQ(axang(3, 3), 0.0f);
  }
}

// A component beyond the single-precision range is stored as an infinity of its
// sign; the magnitude of an infinite vector is positive infinity.
TEST(NonFinite, ForceOverflowsToInfinityOfItsSign) {
  Mat3 dcm = dcm_of(45, 0, 0);
  for (const float sign : {1.0f, -1.0f}) {
    Vec3 fvec = vec(sign * 3e38f, sign * 3e38f, 0);
    Vec3 fvecn;
    FORCE(fvec, fvecn, dcm);
    EXPECT_EQ(fvecn(1), sign * kInf);  // about 4.2e38
    EXPECT_TRUE(std::isfinite(fvecn(2)));
    float fmag = 0;
    MAG(fmag, fvecn);
    EXPECT_EQ(fmag, kInf);
  }
}

TEST(NonFinite, MagOfNaNIsNaN) {
  Vec3 v = vec(1, kNaN, 2);
  float fmag = 0;
  MAG(fmag, v);
  EXPECT_TRUE(std::isnan(fmag));
}

// The first column of the right-hand product overflows to infinity; in the left-hand
// product it meets the direction cosines of the third row, which are exactly zero,
// and TENSN(3,1) becomes NaN, while TENSN(1,1) is infinite. The invariants are still
// computed.
TEST(NonFinite, TensorOverflowGivesInfinityAndNaN) {
  Mat3 dcm = dcm_of(45, 0, 0);
  ASSERT_EQ(dcm(3, 1), 0.0f);
  ASSERT_EQ(dcm(3, 2), 0.0f);
  Mat3 tens;
  tens(1, 1) = tens(1, 2) = tens(2, 1) = tens(2, 2) = 3e38f;
  Mat3 tensn;
  ROTATE3(tens, tensn, dcm);
  EXPECT_EQ(tensn(1, 1), kInf);
  EXPECT_TRUE(std::isnan(tensn(3, 1)));
  EXPECT_TRUE(std::isfinite(tensn(3, 3)));
  Vec3 tinv;
  INVAR(tensn, tinv);
  EXPECT_EQ(tinv(1), kInf);
}

// An invariant beyond the single-precision range is stored as an infinity of its
// sign.
TEST(NonFinite, InvariantsOverflowToInfinityOfTheirSign) {
  Mat3 t;
  t(1, 1) = -1e20f;
  t(2, 2) = 1e20f;
  t(3, 3) = 1e20f;
  Vec3 tinv;
  INVAR(t, tinv);
  EXPECT_FLOAT_EQ(tinv(1), 1e20f);
  EXPECT_EQ(tinv(2), -kInf);  // -1e40
  EXPECT_EQ(tinv(3), -kInf);  // -1e60
}

// A result written over one of its inputs comes out as into separate storage.
TEST(SharedStorage, ResultOverAnInput) {
  Mat3 dcm = dcm_of(30, 45, 60);
  Mat3 a = dcm_of(10, 20, 30);
  Mat3 b;
  const float values[9] = {1.5f, -2.25f, 3, 7, -0.5f, 4, 0.25f, 8.5f, -9.75f};
  for (int k = 0; k < 9; ++k) b.m[k] = values[k];

  Mat3 p;
  MULT(a, b, p);
  Mat3 over_a = a, over_b = b;
  MULT(over_a, b, over_a);
  MULT(a, over_b, over_b);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(over_a.m[k], p.m[k]) << k;
    EXPECT_EQ(over_b.m[k], p.m[k]) << k;
  }

  Mat3 tensn;
  ROTATE3(b, tensn, dcm);
  Mat3 over_tens = b, over_dcm = dcm;
  ROTATE3(over_tens, over_tens, dcm);
  ROTATE3(b, over_dcm, over_dcm);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(over_tens.m[k], tensn.m[k]) << k;
    EXPECT_EQ(over_dcm.m[k], tensn.m[k]) << k;
  }

  Vec3 fvec = vec(3, -4, 12);
  Vec3 fvecn;
  FORCE(fvec, fvecn, dcm);
  Vec3 over = fvec;
  FORCE(over, over, dcm);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(over(i), fvecn(i)) << i;
}

}  // namespace
}  // namespace rotation
