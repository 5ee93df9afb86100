/*
 * Continues a property curve beyond a range end Tb, matching value yb and slope sb there.
 */
#include "orvan/components/TransportExtrapolation.h"

#include <cmath>

double extrapolateTransportLeft(double T, double Tb, double yb, double sb) {
  if (sb < 0) return yb + sb * (T - Tb);
  // Decays towards zero without changing sign: Tb = 300, yb = 2, sb = 0.02, T = 200 gives
  // 2*exp(-1) = 0.74, where a line would reach 0.
  return yb * std::exp(sb * (T - Tb) / yb);  // also for a NaN slope
}

double extrapolateTransportRight(double T, double Tb, double yb, double sb) {
  if (sb > 0) return yb + sb * (T - Tb);
  // The exponent makes yb*(T/Tb)^e have slope sb at Tb.
  const double e = sb * Tb / yb;
  return yb / std::pow(Tb, e) / std::pow(T, -e);
}
