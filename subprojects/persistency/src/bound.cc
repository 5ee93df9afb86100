/*
 * Replaces infinities and nonzero magnitudes below 2^-1023 by finite limits of the same sign, in
 * place; zero and NaN pass through unchanged.
 */
#include "orvan/persistency/bound.h"

#include <cmath>

void bound(double& x) {
  // (2 - 2^-52) * 2^1022, bit pattern 7FDFFFFFFFFFFFFF
  static const double largest = std::ldexp(2.0 - std::ldexp(1.0, -52), 1022);
  static const double tiny = std::ldexp(1.0, -1023);
  static const double smallest = std::ldexp(1.0, -1021);
  if (std::isinf(x)) {
    x = x > 0 ? largest : -largest;
    return;
  }
  if (std::isnan(x)) return;
  if (x > 0.0 && x < tiny)
    x = smallest;
  else if (x < 0.0 && x > -tiny)
    x = -smallest;
}
