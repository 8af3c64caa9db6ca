// Shared fixtures of the principal tests: tensors by their components, the program's
// rotation of a tensor, and the properties every principal triad must have.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "principal/principal.h"
#include "rotation/rotation.h"
#include "rotation/tensor.h"

namespace principal::testing {

using rotation::testing::tensor;

// The program's direction cosines for angles in degrees.
inline rotation::Mat3 program_dcm(float teta, float beta, float psi) {
  const float tetar = rotation::to_radians(teta);
  const float betar = rotation::to_radians(beta);
  const float psir = rotation::to_radians(psi);
  rotation::Mat3 dcm;
  rotation::Mat3 axang;
  rotation::DCOSINE(tetar, betar, psir, dcm, axang);
  return dcm;
}

// The program's TENSN of t under the given angles.
inline rotation::Mat3 program_rotated(const rotation::Mat3& t, float teta, float beta, float psi) {
  const rotation::Mat3 dcm = program_dcm(teta, beta, psi);
  rotation::Mat3 tensn;
  rotation::ROTATE3(t, tensn, dcm);
  return tensn;
}

// The largest magnitude of the six members read.
inline double scale_of(const rotation::Mat3& t) {
  double m = 0.0;
  for (int i = 1; i <= 3; ++i) {
    for (int j = i; j <= 3; ++j) m = std::fmax(m, std::fabs(static_cast<double>(t(i, j))));
  }
  return m;
}

inline double dot(const double (&a)[3], const double (&b)[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Unit, mutually orthogonal, right-handed (n3 = n1 x n2), in descending order, signed
// by the rule, and T n = sigma n for each axis, to double precision.
inline void expect_sound_triad(const rotation::Mat3& t, const Principal& p) {
  const double scale = std::fmax(scale_of(t), 1e-300);
  EXPECT_GE(p.value[0], p.value[1]);
  EXPECT_GE(p.value[1], p.value[2]);
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      EXPECT_NEAR(dot(p.axis[a], p.axis[b]), a == b ? 1.0 : 0.0, 1e-13) << a << " " << b;
    }
  }
  const double(&n1)[3] = p.axis[0];
  const double(&n2)[3] = p.axis[1];
  const double(&n3)[3] = p.axis[2];
  EXPECT_NEAR(n3[0], n1[1] * n2[2] - n1[2] * n2[1], 1e-15);
  EXPECT_NEAR(n3[1], n1[2] * n2[0] - n1[0] * n2[2], 1e-15);
  EXPECT_NEAR(n3[2], n1[0] * n2[1] - n1[1] * n2[0], 1e-15);
  // det(n1, n2, n3) = +1.
  const double det = n1[0] * (n2[1] * n3[2] - n2[2] * n3[1]) -
                     n1[1] * (n2[0] * n3[2] - n2[2] * n3[0]) +
                     n1[2] * (n2[0] * n3[1] - n2[1] * n3[0]);
  EXPECT_NEAR(det, 1.0, 1e-13);
  for (int k = 0; k < 2; ++k) {
    const double(&n)[3] = p.axis[k];
    const double largest = std::fmax(std::fabs(n[0]), std::fmax(std::fabs(n[1]), std::fabs(n[2])));
    int first = 0;
    while (std::fabs(n[first]) < largest - kTieTolerance) ++first;
    EXPECT_GT(n[first], 0.0) << "axis " << k + 1 << " breaks the sign rule";
  }
  for (int k = 0; k < 3; ++k) {
    for (int i = 1; i <= 3; ++i) {
      double tn = 0.0;
      for (int j = 1; j <= 3; ++j) {
        const float member = i <= j ? t(i, j) : t(j, i);
        tn += static_cast<double>(member) * p.axis[k][j - 1];
      }
      EXPECT_NEAR(tn, p.value[k] * p.axis[k][i - 1], 1e-13 * scale)
          << "residual of axis " << k + 1 << ", component " << i;
    }
  }
}

// Seeded random symmetric tensors: components of any sign at scales 1e-6 to 1e6, half
// of them with repeated principal values (a diagonal with equal members, rotated by
// the program).
class RandomTensors {
 public:
  explicit RandomTensors(unsigned seed) : gen_(seed) {}

  rotation::Mat3 next() {
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-6, 6)(gen_));
    if (coin()) {
      return tensor(component(scale), component(scale), component(scale), component(scale),
                    component(scale), component(scale));
    }
    const float a = component(scale);
    const float b = coin() ? a : component(scale);
    const float c = coin() ? b : component(scale);
    return program_rotated(tensor(a, b, c, 0.0f, 0.0f, 0.0f), degrees(), degrees(), degrees());
  }

 private:
  float component(double scale) {
    return static_cast<float>(scale * std::uniform_real_distribution<double>(-1.0, 1.0)(gen_));
  }
  float degrees() {
    return static_cast<float>(std::uniform_int_distribution<int>(-360, 360)(gen_));
  }
  bool coin() { return std::uniform_int_distribution<int>(0, 1)(gen_) == 1; }

  std::mt19937 gen_;
};

}  // namespace principal::testing
