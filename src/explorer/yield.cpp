// Yield measures and safety factors (yield.h).
#include "explorer/yield.h"

#include <cmath>
#include <limits>

namespace explorer {

Yield yield(const principal::Principal& p, double yield_stress) {
  Yield y{};
  y.tresca = p.value[0] - p.value[2];
  y.von_mises = principal::von_mises(p);
  const bool given = std::isfinite(yield_stress) && yield_stress > 0.0;
  auto factor = [&](double equivalent) {
    if (!given || std::isnan(equivalent)) return std::numeric_limits<double>::quiet_NaN();
    // A zero of either sign: no stress, no yield.
    if (equivalent == 0.0) return std::numeric_limits<double>::infinity();
    return yield_stress / equivalent;
  };
  y.tresca_factor = factor(y.tresca);
  y.von_mises_factor = factor(y.von_mises);
  return y;
}

}  // namespace explorer
