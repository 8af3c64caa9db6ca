// The numeric model, in one place: every stored value is single precision,
// each formula is evaluated in double precision, and round_to_single( ) (the
// r( ) of the formulas) is the one rounding to single precision when a value
// is stored.
//
//   round_to_single(0.1)  = 0.1f (3DCCCCCD)
//   round_to_single(1e39) = +Infinity: too large for single precision
//   halved(0.002f)    = 0.001f, the engineering shear strain made tensorial
//   doubled(0.001f)   = 0.002f, and back; doubled(3e38f) = +Infinity
//   to_radians(358)   = 6.2482791 (40C7F1E7), one bit above single-precision
//                       arithmetic alone
//
// The targets that evaluate formulas link the interface library
// numeric_model, which carries what the model needs of the compiler: no
// contraction into fused multiply-add, no fast-math, SSE arithmetic (never
// x87 excess precision), and, under GCC, no tree vectorisation, which has been
// seen to keep pairs of widened roundings in double precision.
#pragma once

namespace rotation {

// Rounds a double-precision value to the nearest single-precision value, ties
// to even. The value passes through a volatile single-precision object, so
// that no optimisation can drop the rounding.
inline float round_to_single(double x) {
  volatile float stored = static_cast<float>(x);
  return stored;
}

// x divided by the single-precision constant 2.0, in double precision, stored.
inline float halved(float x) {
  constexpr float kTwo = 2.0f;
  return round_to_single(static_cast<double>(x) / static_cast<double>(kTwo));
}

// x times the single-precision constant 2.0, in double precision, stored.
inline float doubled(float x) {
  constexpr float kTwo = 2.0f;
  return round_to_single(static_cast<double>(x) * static_cast<double>(kTwo));
}

}  // namespace rotation
