// MPFR's sine, cosine and arc cosine of a single-precision argument, each
// rounded correctly to the nearest double: the reference for the program's own
// functions (rotation/elementary.h). One object per thread.
#pragma once

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace verify {

class ElementaryReference {
 public:
  ElementaryReference() {
    mpfr_init2(x_, 24);  // every float exactly
    mpfr_init2(s_, 53);  // the results at the precision of a double
    mpfr_init2(c_, 53);
    mpfr_init2(a_, 53);
  }
  ~ElementaryReference() { mpfr_clears(x_, s_, c_, a_, static_cast<mpfr_ptr>(nullptr)); }
  ElementaryReference(const ElementaryReference&) = delete;
  ElementaryReference& operator=(const ElementaryReference&) = delete;

  // sin x and cos x; a NaN for an infinite or NaN x.
  void sine_cosine(float x, double& s, double& c) {
    mpfr_set_flt(x_, x, MPFR_RNDN);
    mpfr_sin_cos(s_, c_, x_, MPFR_RNDN);
    s = mpfr_get_d(s_, MPFR_RNDN);  // exact: 53 bits, within the range of a double
    c = mpfr_get_d(c_, MPFR_RNDN);
  }
  // acos x; a NaN for a NaN or an x beyond plus or minus one.
  double arc_cosine(float x) {
    mpfr_set_flt(x_, x, MPFR_RNDN);
    mpfr_acos(a_, x_, MPFR_RNDN);
    return mpfr_get_d(a_, MPFR_RNDN);
  }

 private:
  mpfr_t x_, s_, c_, a_;
};

// The same double, bit for bit (the sign of a zero too), or both a NaN.
inline bool same_result(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace verify
