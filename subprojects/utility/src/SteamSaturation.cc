/*
 * Gives the saturation temperature of steam for a pressure and the pressure for a temperature. The
 * two are separate fits, so one does not exactly undo the other, and both are held at the critical
 * point above it.
 */
#include "orvan/utility/SteamSaturation.h"

#include <cmath>

namespace {
constexpr double criticalPressure = 2.2055e7;    // Pa
constexpr double criticalTemperature = 647.096;  // K
}  // namespace

double steamSaturatedLiquidTemperature(double P) {
  if (P > criticalPressure) return criticalTemperature;
  const double L = std::log(P);
  // A cubic in ln P gives 1/T: 101325 Pa has L = 11.526, the bracket is 2.679e-3 and the result
  // about 373.3 K.
  return 1.0 / (((2.55258e-8 * L - 2.76373e-6) * L - 1.48349e-4) * L + 4.71683e-3);
}

double steamSaturatedLiquidPressure(double T) {
  if (T > criticalTemperature) return criticalPressure;
  const double u = 1.0 / T;
  // A fourth-degree polynomial in 1/T gives ln P, so the result is positive before rounding.
  return std::exp(26.409203164 +
                  u * (-8879.031673 + u * (2764968.075 + u * (-755490707.78 + u * 69774923723.0))));
}
