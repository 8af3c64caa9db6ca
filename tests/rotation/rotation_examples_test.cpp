// The worked examples of the transformation mathematics, value by value.
//
// Expected values are written as quoted in the documentation of each routine:
//   "0x3FC90FDB"  a bit pattern, compared bit for bit;
//   "-0"          a negative zero, compared bit for bit;
//   "90", "=0.5"  an exact value, compared by value (either sign of zero);
//   "0.52359879"  a decimal: where exactly one single-precision value shows as these
//                 digits, compared bit for bit with it; otherwise the value must show
//                 as these digits when written with as many significant digits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "rotation/rotation.h"
#include "rotation/tensor.h"

namespace rotation {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

std::string describe(float x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g (%08X)", static_cast<double>(x),
                static_cast<unsigned>(bits(x)));
  return buf;
}

int significant_digits(const std::string& text) {
  int n = 0;
  bool started = false;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') started = true;
    if (started) ++n;
  }
  return n;
}

// x written with n significant digits and read back.
double shown(float x, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(x));
  return std::strtod(buf, nullptr);
}

::testing::AssertionResult Quoted(float actual, const std::string& text) {
  if (text.rfind("0x", 0) == 0) {
    const auto want = static_cast<std::uint32_t>(std::stoul(text.substr(2), nullptr, 16));
    if (bits(actual) == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << ", expected pattern " << text;
  }
  if (text == "-0") {
    if (bits(actual) == 0x80000000u) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << ", expected -0";
  }
  const bool exact = text[0] == '=' || text.find_first_of(".eE") == std::string::npos;
  const std::string number = text[0] == '=' ? text.substr(1) : text;
  if (exact) {
    if (actual == std::strtof(number.c_str(), nullptr)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << ", expected exactly " << number;
  }
  const int n = significant_digits(number);
  const double value = std::strtod(number.c_str(), nullptr);
  const float nearest = std::strtof(number.c_str(), nullptr);
  int candidates = 0;
  if (shown(nearest, n) == value) {
    candidates = 1;
    for (float f = std::nextafter(nearest, HUGE_VALF); shown(f, n) == value;
         f = std::nextafter(f, HUGE_VALF)) {
      ++candidates;
    }
    for (float f = std::nextafter(nearest, -HUGE_VALF); shown(f, n) == value;
         f = std::nextafter(f, -HUGE_VALF)) {
      ++candidates;
    }
  }
  if (candidates == 0) {
    return ::testing::AssertionFailure() << "no single-precision value shows as " << number;
  }
  if (candidates == 1) {
    if (bits(actual) == bits(nearest)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(actual) << ", expected " << number << " = " << describe(nearest);
  }
  if (shown(actual, n) == value) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describe(actual) << " does not show as " << number;
}

Mat3 filled(float x) {
  Mat3 m;
  for (float& e : m.m) e = x;
  return m;
}

Vec3 vec(float x, float y, float z) {
  Vec3 v;
  v(1) = x;
  v(2) = y;
  v(3) = z;
  return v;
}

using testing::tensor;

struct Angles {
  float teta, beta, psi;  // degrees
};

// DCM of the angles in degrees, through the conversion to radians; the outputs start
// as NaN so that an element left unwritten shows.
void dcosine(const Angles& a, Mat3& dcm, Mat3& axang) {
  float tetar = to_radians(a.teta);
  float betar = to_radians(a.beta);
  float psir = to_radians(a.psi);
  dcm = filled(kNaN);
  axang = filled(kNaN);
  DCOSINE(tetar, betar, psir, dcm, axang);
}

void expect_matrix(const Mat3& m, const char* const (&want)[3][3], const char* what) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const char* w = want[i - 1][j - 1];
      if (w == nullptr) continue;
      EXPECT_TRUE(Quoted(m(i, j), w)) << what << "(" << i << "," << j << ")";
    }
  }
}

TEST(ToRadians, WorkedExamples) {
  const struct {
    float degrees;
    const char* radians;
  } cases[] = {
      {30.0f, "0.52359879"},
      {90.0f, "0x3FC90FDB"},
      {180.0f, "0x40490FDB"},  // exactly PI
      {358.0f, "0x40C7F1E7"},  // one bit above single-precision arithmetic
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Quoted(to_radians(c.degrees), c.radians)) << c.degrees << " degrees";
  }
  EXPECT_EQ(bits(to_radians(180.0f)), bits(PI));
}

// The quarter-turn residue: the cosine of the single-precision PI/2.
constexpr const char* kQ = "0xB33BBD2E";

struct DcosineCase {
  const char* name;
  Angles angles;
  const char* dcm[3][3];
  const char* axang[3][3];
};

const DcosineCase kDcosineCases[] = {
    {"no rotation",
     {0, 0, 0},
     {{"1", "0", "-0"}, {"-0", "1", "0"}, {"0", "0", "1"}},
     {{"0", "90", "90"}, {"90", "0", "90"}, {"90", "90", "0"}}},
    {"TETA 90",
     {90, 0, 0},
     {{kQ, "1", "0"}, {"-1", kQ, "0"}, {"0", "0", "1"}},
     {{"90", "0", "90"}, {"180", "90", "90"}, {"90", "90", "0"}}},
    {"BETA 90",
     {0, 90, 0},
     {{"1", "0", "0"}, {"0", kQ, "1"}, {"0", "-1", kQ}},
     {{"0", "90", "90"}, {"90", "90", "0"}, {"90", "180", "90"}}},
    {"PSI 90",
     {0, 0, 90},
     {{kQ, "0", "-1"}, {"0", "1", "0"}, {"1", "0", kQ}},
     {{"90", "90", "180"}, {"90", "0", "90"}, {"0", "90", "90"}}},
    {"TETA 180",
     {180, 0, 0},
     {{"-1", "-8.742278e-8", nullptr}, {"8.742278e-8", "-1", nullptr}, {}},
     {{nullptr, "90", nullptr}, {"0x42B3FFFF", nullptr, nullptr}, {}}},
    {"TETA 30",
     {30, 0, 0},
     {{"0x3F5DB3D7", "=0.5", nullptr}, {"=-0.5", "0x3F5DB3D7", nullptr}, {nullptr, nullptr, "1"}},
     {{"30", "60", "90"}, {"120", "30", "90"}, {"90", "90", "0"}}},
    {"TETA 360",
     {360, 0, 0},
     {{nullptr, "1.7484555e-7", nullptr}, {"-1.7484555e-7", nullptr, nullptr}, {}},
     {}},
    {"TETA 390", {390, 0, 0}, {{nullptr, "0.50000006", nullptr}, {}, {}}, {}},
};

TEST(Dcosine, WorkedExamples) {
  for (const auto& c : kDcosineCases) {
    SCOPED_TRACE(c.name);
    Mat3 dcm, axang;
    dcosine(c.angles, dcm, axang);
    expect_matrix(dcm, c.dcm, "DCM");
    expect_matrix(axang, c.axang, "AXANG");
  }
}

struct VectorCase {
  const char* name;
  Angles angles;
  Vec3 fvec;
  const char* fvecn[3];
  const char* fmag;
};

TEST(ForceAndMag, WorkedExamples) {
  const VectorCase cases[] = {
      {"no rotation", {0, 0, 0}, vec(3, 4, 0), {"3", "4", "0"}, "5"},
      {"no rotation, unit diagonal", {0, 0, 0}, vec(1, 1, 1), {"1", "1", "1"}, "0x3FDDB3D7"},
      {"TETA 90", {90, 0, 0}, vec(1, 0, 0), {kQ, "-1", "0"}, "1"},
      {"TETA 30", {30, 0, 0}, vec(10, 0, 0), {"0x410A9066", "-5", "0"}, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mat3 dcm, axang;
    dcosine(c.angles, dcm, axang);
    Vec3 fvec = c.fvec;
    Vec3 fvecn = vec(kNaN, kNaN, kNaN);
    FORCE(fvec, fvecn, dcm);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Quoted(fvecn(i), c.fvecn[i - 1])) << "FVECN " << i;
    float fmag = kNaN;
    MAG(fmag, fvecn);
    EXPECT_TRUE(Quoted(fmag, c.fmag)) << "FMAG";
  }
}

struct TensorCase {
  const char* name;
  Angles angles;
  Mat3 tens;
  const char* tensn[3][3];
  const char* tinv[3];
};

TEST(Rotate3AndInvar, WorkedExamples) {
  const char* const kM5 = "0xC0A00001";  // one unit in the last place beyond -5
  const TensorCase cases[] = {
      {"no rotation, principal stresses",
       {0, 0, 0},
       tensor(1, 2, 3, 0, 0, 0),
       {{"1", "0", "0"}, {"0", "2", "0"}, {"0", "0", "3"}},
       {"6", "11", "6"}},
      {"no rotation, pure shear",
       {0, 0, 0},
       tensor(0, 0, 0, 1, 0, 0),
       {{"0", "1", "0"}, {"1", "0", "0"}, {"0", "0", "0"}},
       {"0", "-1", "0"}},
      {"TETA 30, uniaxial",
       {30, 0, 0},
       tensor(100, 0, 0, 0, 0, 0),
       {{"75", "-43.30127", "0"}, {"-43.30127", "25", "0"}, {"0", "0", "0"}},
       {"100", "0x386F0000", "0"}},
      {"TETA 90, plane stress",
       {90, 0, 0},
       tensor(10, 20, 0, 5, 0, 0),
       {{"20", kM5, "0"}, {kM5, "10", "0"}, {"0", "0", "0"}},
       {"30", "175", "0"}},
      {"TETA 30 BETA 45 PSI 60",
       {30, 45, 60},
       tensor(10, 20, 30, 2, 3, 4),
       {{nullptr, "0xC029C2B2", nullptr}, {"0xC029C2B6", nullptr, nullptr}, {}},
       {"60", "1071", "0x45AE9FFF"}},
      // The same formulas on the tensor in the old axes.
      {"no rotation, general tensor",
       {0, 0, 0},
       tensor(10, 20, 30, 2, 3, 4),
       {},
       {"60", "1071", "5588"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mat3 dcm, axang;
    dcosine(c.angles, dcm, axang);
    Mat3 tens = c.tens;
    Mat3 tensn = filled(kNaN);
    ROTATE3(tens, tensn, dcm);
    expect_matrix(tensn, c.tensn, "TENSN");
    Vec3 tinv = vec(kNaN, kNaN, kNaN);
    INVAR(tensn, tinv);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Quoted(tinv(i), c.tinv[i - 1])) << "TINV " << i;
  }
}

// With no rotation the quantity comes back as it stands, all nine members of a tensor
// used as they are, symmetric or not.
TEST(Transform, NoRotationKeepsTheQuantity) {
  Mat3 dcm, axang;
  dcosine({0, 0, 0}, dcm, axang);

  Vec3 fvec = vec(0.1f, -7.3f, 12345.678f);
  Vec3 fvecn;
  FORCE(fvec, fvecn, dcm);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(fvecn(i), fvec(i)) << i;

  Mat3 tens;
  const float values[9] = {1.5f, -2.25f, 1e-3f, 7.0f, -0.3f, 4e6f, 0.1f, 8.5f, -9.75f};
  for (int k = 0; k < 9; ++k) tens.m[k] = values[k];
  Mat3 tensn;
  ROTATE3(tens, tensn, dcm);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(tensn.m[k], tens.m[k]) << k;
}

// MULT forms A B, not A^T B or A B^T, with the storage column by column.
TEST(Mult, ProductOfUnsymmetricFactors) {
  Mat3 a, b;
  const float ar[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
  const float br[3][3] = {{1, 0, 2}, {0, 1, 0}, {3, 0, 1}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      a(i, j) = ar[i - 1][j - 1];
      b(i, j) = br[i - 1][j - 1];
    }
  }
  const float want[3][3] = {{10, 2, 5}, {22, 5, 14}, {37, 8, 24}};
  Mat3 p = filled(kNaN);
  MULT(a, b, p);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(p(i, j), want[i - 1][j - 1]) << i << "," << j;
  }
  EXPECT_EQ(p.m[1], 22.0f);  // P(2,1) is the second stored element
}

// The first two terms of each sum are added first, in double precision: with terms
// 1, 2^60 and -2^60 the 1 is lost, where another grouping or a wider accumulator
// would keep it.
TEST(NumericModel, SumsAreGroupedFirstTwoFirst) {
  const float big = 0x1p30f;

  Mat3 a, b;
  a(1, 1) = 1;
  a(1, 2) = big;
  a(1, 3) = big;
  b(1, 1) = 1;
  b(2, 1) = big;
  b(3, 1) = -big;
  Mat3 p = filled(kNaN);
  MULT(a, b, p);
  EXPECT_EQ(p(1, 1), 0.0f);

  Mat3 dcm;
  dcm(1, 1) = 1;
  dcm(1, 2) = big;
  dcm(1, 3) = big;
  Vec3 fvec = vec(1, big, -big);
  Vec3 fvecn;
  FORCE(fvec, fvecn, dcm);
  EXPECT_EQ(fvecn(1), 0.0f);

  Mat3 t = tensor(1, 0x1p60f, -0x1p60f, 0, 0, 0);
  Vec3 tinv;
  INVAR(t, tinv);
  EXPECT_EQ(tinv(1), 0.0f);
}

// Products of two stored values are exact and sums are held in double precision:
// squares and triple products beyond the single-precision range do not overflow.
TEST(NumericModel, IntermediatesAreDoublePrecision) {
  Mat3 t = tensor(1e30f, 1e30f, 1e-30f, 0, 0, 0);
  Vec3 tinv;
  INVAR(t, tinv);
  EXPECT_FLOAT_EQ(tinv(3), 1e30f);
  EXPECT_EQ(tinv(2), HUGE_VALF);  // 1e60 is beyond the range once stored

  Vec3 v = vec(3e38f, 0, 0);
  float fmag = 0;
  MAG(fmag, v);
  EXPECT_EQ(fmag, 3e38f);
}

// The symmetric members below the diagonal are not read.
TEST(Invar, ReadsOnlyTheUpperTriangle) {
  Mat3 t = tensor(1, 2, 3, 0, 0, 0);
  t(2, 1) = 100;
  t(3, 1) = -100;
  t(3, 2) = 50;
  Vec3 tinv;
  INVAR(t, tinv);
  EXPECT_EQ(tinv(1), 6.0f);
  EXPECT_EQ(tinv(2), 11.0f);
  EXPECT_EQ(tinv(3), 6.0f);
}

}  // namespace
}  // namespace rotation
