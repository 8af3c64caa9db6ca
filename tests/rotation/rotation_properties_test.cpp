// Properties of the transformation mathematics over seeded random angle triples,
// tensors and vectors, and the agreement of every routine with its evaluation rules
// bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>

#include "rotation/elementary.h"
#include "rotation/rotation.h"

namespace rotation {
namespace {

constexpr int kCases = 4000;
constexpr double kEps = 0x1p-24;  // half a unit in the last place of a value near 1

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

using D3 = double[3][3];

class Random {
 public:
  explicit Random(unsigned seed) : gen_(seed) {}

  // Degrees: half the time a whole number as typed, otherwise any value of two turns
  // either way.
  float degrees() {
    if (std::uniform_int_distribution<int>(0, 1)(gen_) == 0) {
      return static_cast<float>(std::uniform_int_distribution<int>(-360, 360)(gen_));
    }
    return static_cast<float>(std::uniform_real_distribution<double>(-720.0, 720.0)(gen_));
  }
  // A component of the given scale, of either sign.
  float component(double scale) {
    return static_cast<float>(scale * std::uniform_real_distribution<double>(-1.0, 1.0)(gen_));
  }
  // A scale between 1e-6 and 1e6.
  double scale() { return std::pow(10.0, std::uniform_int_distribution<int>(-6, 6)(gen_)); }
  bool coin() { return std::uniform_int_distribution<int>(0, 1)(gen_) == 1; }

 private:
  std::mt19937 gen_;
};

struct Rotation {
  float tetar, betar, psir;
  Mat3 dcm, axang;
};

Rotation rotate(float teta, float beta, float psi) {
  Rotation r{to_radians(teta), to_radians(beta), to_radians(psi), {}, {}};
  DCOSINE(r.tetar, r.betar, r.psir, r.dcm, r.axang);
  return r;
}

Mat3 symmetric_tensor(Random& rnd, double scale) {
  Mat3 t;
  for (int i = 1; i <= 3; ++i) {
    for (int j = i; j <= 3; ++j) t(i, j) = t(j, i) = rnd.component(scale);
  }
  return t;
}

double max_abs(const Mat3& t) {
  double m = 0;
  for (float e : t.m) m = std::fmax(m, std::fabs(static_cast<double>(e)));
  return m;
}

// Trace, sum of principal minors and determinant, in double precision.
void invariants(const D3& t, double (&inv)[3]) {
  inv[0] = t[0][0] + t[1][1] + t[2][2];
  inv[1] = t[0][0] * t[1][1] - t[0][1] * t[1][0] + t[0][0] * t[2][2] - t[0][2] * t[2][0] +
           t[1][1] * t[2][2] - t[1][2] * t[2][1];
  inv[2] = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
           t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
           t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
}

void to_double(const Mat3& m, D3& d) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d[i][j] = m(i + 1, j + 1);
  }
}

// The rows of DCM are the unit vectors of the new axes, a right-handed set, and DCM
// is R3 R2 R1, the three elementary rotations multiplied out in double precision.
TEST(DcosineProperty, OrthonormalRightHandedAndEqualToR3R2R1) {
  Random rnd(11);
  double worst_product = 0;
  for (int n = 0; n < kCases; ++n) {
    const Rotation r = rotate(rnd.degrees(), rnd.degrees(), rnd.degrees());
    SCOPED_TRACE(::testing::Message() << "radians " << r.tetar << " " << r.betar << " " << r.psir);
    D3 m;
    to_double(r.dcm, m);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double dot = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6) << "rows " << i + 1 << " and " << j + 1;
      }
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-6);

    const double st = std::sin(double{r.tetar}), ct = std::cos(double{r.tetar});
    const double sb = std::sin(double{r.betar}), cb = std::cos(double{r.betar});
    const double sp = std::sin(double{r.psir}), cp = std::cos(double{r.psir});
    const D3 r1 = {{ct, st, 0}, {-st, ct, 0}, {0, 0, 1}};
    const D3 r2 = {{1, 0, 0}, {0, cb, sb}, {0, -sb, cb}};
    const D3 r3 = {{cp, 0, -sp}, {0, 1, 0}, {sp, 0, cp}};
    D3 r21 = {}, r321 = {};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) r21[i][j] += r2[i][k] * r1[k][j];
      }
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) r321[i][j] += r3[i][k] * r21[k][j];
      }
    }
    // Each direction cosine passes through at most five roundings to single
    // precision of values no larger than one, each off by at most 2^-24.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(m[i][j], r321[i][j], 5 * kEps) << "DCM(" << i + 1 << "," << j + 1 << ")";
        worst_product = std::fmax(worst_product, std::fabs(m[i][j] - r321[i][j]));
      }
    }
  }
  // The comparison is not vacuous: the single-precision matrix does differ.
  EXPECT_GT(worst_product, 0.0);
}

// Every axis angle lies between 0 and 180 degrees and its cosine is the direction
// cosine, to within the rounding of the angle in radians and in degrees.
TEST(DcosineProperty, AxisAnglesAreTheAnglesOfTheCosines) {
  Random rnd(12);
  for (int n = 0; n < kCases; ++n) {
    const Rotation r = rotate(rnd.degrees(), rnd.degrees(), rnd.degrees());
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        const float a = r.axang(i, j);
        ASSERT_GE(a, 0.0f) << i << "," << j;
        ASSERT_LE(a, 180.0f) << i << "," << j;
        EXPECT_NEAR(std::cos(a * M_PI / 180.0), r.dcm(i, j), 1e-6) << i << "," << j;
      }
    }
  }
}

// With a second rotation of a quarter turn either way, rounding can carry a direction
// cosine one unit beyond plus or minus one; the axis angle is then 0 or 180, and no
// axis angle is ever left unfilled or NaN. This happens where TETA plus or minus PSI
// is a multiple of 180 degrees, so besides random angles every such pair of whole
// degrees within a turn either way is tried.
class QuarterTurn : public ::testing::Test {
 protected:
  void check(float teta, float beta, float psi) {
    Rotation r{to_radians(teta), to_radians(beta), to_radians(psi), {}, {}};
    for (float& e : r.axang.m) e = std::nanf("");
    DCOSINE(r.tetar, r.betar, r.psir, r.dcm, r.axang);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        const float c = r.dcm(i, j);
        const float a = r.axang(i, j);
        SCOPED_TRACE(::testing::Message() << "TETA " << teta << " BETA " << beta << " PSI " << psi
                                          << " AXANG(" << i << "," << j << ")");
        ASSERT_FALSE(std::isnan(a));
        ASSERT_GE(a, 0.0f);
        ASSERT_LE(a, 180.0f);
        if (c >= 1.0f) {
          EXPECT_EQ(a, 0.0f) << "cosine " << c;
        }
        if (c <= -1.0f) {
          EXPECT_EQ(a, 180.0f) << "cosine " << c;
        }
        if (std::fabs(c) > 1.0f) ++beyond_one_;
      }
    }
  }
  int beyond_one_ = 0;
};

TEST_F(QuarterTurn, RandomTetaAndPsi) {
  Random rnd(13);
  for (int n = 0; n < kCases; ++n) {
    ASSERT_NO_FATAL_FAILURE(check(rnd.degrees(), rnd.coin() ? 90.0f : -90.0f, rnd.degrees()));
  }
}

TEST_F(QuarterTurn, TetaPlusOrMinusPsiAMultipleOf180) {
  for (const float beta : {90.0f, -90.0f}) {
    for (int teta = -360; teta <= 360; ++teta) {
      for (int psi = -360; psi <= 360; ++psi) {
        if ((teta + psi) % 180 != 0 && (teta - psi) % 180 != 0) continue;
        ASSERT_NO_FATAL_FAILURE(check(static_cast<float>(teta), beta, static_cast<float>(psi)));
      }
    }
  }
  // The sweep does hold cosines beyond plus or minus one, so the case is exercised.
  EXPECT_GT(beyond_one_, 0);
}

// TENSN is DCM TENS DCM^T and keeps the invariants of TENS.
TEST(TensorProperty, TransformedTensorAndItsInvariants) {
  Random rnd(14);
  for (int n = 0; n < kCases; ++n) {
    Rotation r = rotate(rnd.degrees(), rnd.degrees(), rnd.degrees());
    Mat3 tens = symmetric_tensor(rnd, rnd.scale());
    const double m = max_abs(tens);
    Mat3 tensn;
    ROTATE3(tens, tensn, r.dcm);
    Vec3 tinv;
    INVAR(tensn, tinv);

    D3 d, t;
    to_double(r.dcm, d);
    to_double(tens, t);
    // Each member of the product of the stored DCM, TENS and DCM^T in double
    // precision: the single-precision right-hand product is off by at most
    // sqrt(3) m 2^-24, which the left-hand product carries at most sqrt(3)-fold, and
    // the result is at most 3 m and rounded once more.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double exact = 0;
        for (int k = 0; k < 3; ++k) {
          for (int l = 0; l < 3; ++l) exact += d[i][k] * t[k][l] * d[j][l];
        }
        EXPECT_NEAR(tensn(i + 1, j + 1), exact, 7 * kEps * m)
            << "TENSN(" << i + 1 << "," << j + 1 << ") scale " << m;
      }
    }
    // The invariant of degree k agrees with that of TENS to within 1e-5 m^k: the rows
    // of DCM are unit vectors to about 1e-6 (see above), and the members of TENSN
    // carry errors of a few units of 2^-24 m.
    double old_inv[3];
    invariants(t, old_inv);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(tinv(k + 1), old_inv[k], 1e-5 * std::pow(m, k + 1))
          << "TINV(" << k + 1 << ") scale " << m;
    }
  }
}

// FVECN is DCM FVEC, and FMAG is the length of FVEC.
TEST(VectorProperty, TransformedVectorAndItsMagnitude) {
  Random rnd(15);
  for (int n = 0; n < kCases; ++n) {
    Rotation r = rotate(rnd.degrees(), rnd.degrees(), rnd.degrees());
    const double scale = rnd.scale();
    Vec3 fvec;
    for (int i = 1; i <= 3; ++i) fvec(i) = rnd.component(scale);
    Vec3 fvecn;
    FORCE(fvec, fvecn, r.dcm);
    float fmag = -1;
    MAG(fmag, fvecn);

    const double x = fvec(1), y = fvec(2), z = fvec(3);
    const double length = std::sqrt(x * x + y * y + z * z);
    for (int i = 1; i <= 3; ++i) {
      const double exact = r.dcm(i, 1) * x + r.dcm(i, 2) * y + r.dcm(i, 3) * z;
      // One rounding of a value no larger than about the length.
      EXPECT_NEAR(fvecn(i), exact, kEps * length * 1.000001) << "FVECN(" << i << ")";
    }
    // The rows of DCM are unit vectors to about 1e-6 and each component is rounded
    // once, so the length is kept to about a millionth.
    EXPECT_NEAR(fmag, length, 1e-6 * length);
  }
}

// ---------------------------------------------------------------------------------
// The evaluation rules, written out formula by formula as the rounding points are
// documented, and compared bit for bit with the routines over random data. This is
// what holds the model beyond the worked examples: a single-precision sine, a wider
// accumulator, a regrouped sum or a missing rounding changes some of these bits.

// The sine, cosine and arc cosine are the program's own (elementary.h, checked
// against MPFR apart), so the rules are held independently of the C library's
// last bits. Through a volatile object: some optimisers drop a rounding to
// single precision whose result is widened again at once.
double r(double x) {
  volatile float stored = static_cast<float>(x);
  return stored;
}
double s(float x) {
  return sine(x);
}
double c(float x) {
  return cosine(x);
}

void model_dcosine(float t, float b, float p, D3& dcm, D3& axang) {
  dcm[0][0] = r(c(p) * r(c(t)) - r(s(t) * r(s(p) * r(s(b)))));
  dcm[0][1] = r(c(p) * r(s(t)) + r(c(t) * r(s(p) * r(s(b)))));
  dcm[0][2] = -r(c(b) * r(s(p) * 1.0));
  dcm[1][0] = -r(s(t) * r(c(b) * 1.0));
  dcm[1][1] = r(c(b) * r(c(t)));
  dcm[1][2] = r(s(b));
  dcm[2][0] = r(s(p) * r(c(t)) + r(s(t) * r(c(p) * r(s(b)))));
  dcm[2][1] = r(s(p) * r(s(t)) - r(c(t) * r(c(p) * r(s(b)))));
  dcm[2][2] = r(c(p) * r(c(b)));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double a = r(arc_cosine(std::fmin(1.0, std::fmax(-1.0, dcm[i][j]))));
      axang[i][j] = r((a * 180.0) / static_cast<double>(PI));
    }
  }
}

double model_sum3(const double (&a)[3], const double (&b)[3]) {
  return r((a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]);
}

TEST(NumericModel, EveryRoutineFollowsItsEvaluationRules) {
  Random rnd(16);
  for (int n = 0; n < kCases; ++n) {
    const float teta = rnd.degrees(), beta = rnd.degrees(), psi = rnd.degrees();
    SCOPED_TRACE(::testing::Message() << "TETA " << teta << " BETA " << beta << " PSI " << psi);
    const auto tetar = static_cast<float>(r((static_cast<double>(PI) * teta) / 180.0));
    const auto betar = static_cast<float>(r((static_cast<double>(PI) * beta) / 180.0));
    const auto psir = static_cast<float>(r((static_cast<double>(PI) * psi) / 180.0));
    ASSERT_EQ(bits(to_radians(teta)), bits(tetar));
    ASSERT_EQ(bits(to_radians(beta)), bits(betar));
    ASSERT_EQ(bits(to_radians(psi)), bits(psir));

    Rotation rot = rotate(teta, beta, psi);
    D3 dcm, axang;
    model_dcosine(tetar, betar, psir, dcm, axang);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        ASSERT_EQ(bits(rot.dcm(i + 1, j + 1)), bits(static_cast<float>(dcm[i][j])))
            << "DCM(" << i + 1 << "," << j + 1 << ")";
        ASSERT_EQ(bits(rot.axang(i + 1, j + 1)), bits(static_cast<float>(axang[i][j])))
            << "AXANG(" << i + 1 << "," << j + 1 << ")";
      }
    }

    // FORCE and MAG.
    const double scale = rnd.scale();
    Vec3 fvec;
    for (int i = 1; i <= 3; ++i) fvec(i) = rnd.component(scale);
    Vec3 fvecn;
    FORCE(fvec, fvecn, rot.dcm);
    const double v[3] = {fvec(1), fvec(2), fvec(3)};
    double vn[3];
    for (int i = 0; i < 3; ++i) {
      vn[i] = model_sum3(dcm[i], v);
      ASSERT_EQ(bits(fvecn(i + 1)), bits(static_cast<float>(vn[i]))) << "FVECN(" << i + 1 << ")";
    }
    float fmag;
    MAG(fmag, fvecn);
    const double mag = r(std::sqrt((vn[0] * vn[0] + vn[1] * vn[1]) + vn[2] * vn[2]));
    ASSERT_EQ(bits(fmag), bits(static_cast<float>(mag)));

    // ROTATE3 on a tensor whose members need not be symmetric, then INVAR.
    Mat3 tens;
    for (float& e : tens.m) e = rnd.component(scale);
    Mat3 tensn;
    ROTATE3(tens, tensn, rot.dcm);
    D3 tensdt, model;
    for (int k = 0; k < 3; ++k) {
      const double row[3] = {tens(k + 1, 1), tens(k + 1, 2), tens(k + 1, 3)};
      for (int j = 0; j < 3; ++j) tensdt[k][j] = model_sum3(row, dcm[j]);
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double column[3] = {tensdt[0][j], tensdt[1][j], tensdt[2][j]};
        model[i][j] = model_sum3(dcm[i], column);
        ASSERT_EQ(bits(tensn(i + 1, j + 1)), bits(static_cast<float>(model[i][j])))
            << "TENSN(" << i + 1 << "," << j + 1 << ")";
      }
    }
    Vec3 tinv;
    INVAR(tensn, tinv);
    const double t11 = model[0][0], t22 = model[1][1], t33 = model[2][2];
    const double t12 = model[0][1], t13 = model[0][2], t23 = model[1][2];
    const double i1 = r((t11 + t22) + t33);
    const double i2 =
        r(((t11 * t22 + t11 * t33) + t22 * t33) - ((t12 * t12 + t13 * t13) + t23 * t23));
    const double d1 = (t11 * t22) * t33 - (t23 * t23) * t11;
    const double d2 = d1 - (t13 * t13) * t22;
    const double d3 = d2 - (t12 * t12) * t33;
    const double i3 = r(d3 + ((2.0 * t12) * t13) * t23);
    ASSERT_EQ(bits(tinv(1)), bits(static_cast<float>(i1)));
    ASSERT_EQ(bits(tinv(2)), bits(static_cast<float>(i2)));
    ASSERT_EQ(bits(tinv(3)), bits(static_cast<float>(i3)));
  }
}

}  // namespace
}  // namespace rotation
