// Number forms of the output statements. Pure functions: no I/O, no allocation.
//
// Every form rounds the exact value of the single-precision number to the
// digits it shows, to nearest with ties to even.
//
// Exponent form, width w, d digits after the point:
//   0.5 -> "0.500000E+00" (12.6)     -0.5 -> "-.500000E+00" (12.6)
//   1.0 -> " 0.10000E+01" (12.5)     -0.5 -> "-0.50000E+00" (12.5)
//   0.99999994 -> "0.100000E+01"     0 and -0 -> "0.000000E+00"
// Fixed form, width w, d digits after the point:
//   30.0 -> "  30.0" (6.1)   -0.04 -> "   0.0" (6.1)   -120.0 -> "*****" (5.1)
// Not numbers: NaN -> " NaN" padded right; infinity -> " Infinity" / " -Infinity",
// cut to w columns (" Infin" in 6.1); the free-form real uses the same texts in
// its 15 columns.
// Digit counts beyond what any statement uses (exponent form: 1 to 17, fixed
// form: 0 to 30) give w asterisks; w <= 0 writes nothing.
// Free-form real, 15 columns:
//   1.0 -> "   1.000000    "   0.09 -> "  9.0000004E-02"   0 -> "  0.0000000E+00"
// Free-form integer, 12 columns: 1 -> "           1".
#pragma once

#include <cstdint>

namespace text {

inline constexpr int kFreeRealWidth = 15;
inline constexpr int kFreeIntegerWidth = 12;

// Each writes exactly w (or the fixed width) characters to out; no terminator.
void format_exponent(float x, int w, int d, char* out);
void format_fixed(float x, int w, int d, char* out);
void format_free_real(float x, char* out);
void format_free_integer(std::int32_t v, char* out);

// The report's one exponent form, E12.6: twelve characters, six digits after
// the point.
inline constexpr int kE12_6Width = 12;
inline void format_e12_6(float x, char* out) {
  format_exponent(x, kE12_6Width, 6, out);
}

}  // namespace text
