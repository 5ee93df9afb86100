#include "orvan/components/RouteTransport.h"

#include <cmath>

#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

RouteTransport::~RouteTransport() = default;

// Both correlations are written in plain numbers of K, Pa and kg/kmol; they are evaluated
// on values so that a diffusivity carries the derivatives of the state it is taken at.
Value RouteTransport::DL(const Value& T) const {
  static const FixedUnit kelvin("K"), diffusivity("m2/s");  // looked up once
  const Value t = T / kelvin(1.0);
  const double v = vb().toDouble();
  // Viscosity of liquid water, Pa*s.
  const Value muw =
      exp(76139086.2 / (t * t * t) - 276603.71 / (t * t) + 1304.88521 / t + -11.1593773);
  // 6.8439593803587115 = sqrt(2.6 * 18.0153): association factor and molar mass of water.
  const Value dl = 1.1728e-16 * t * 6.8439593803587115 / (std::pow(v, 0.6) * muw);
  return dl * diffusivity(1.0);
}

Value RouteTransport::DG(const Value& T, const Value& P, const Value& MWb, const Value& vB) const {
  static const FixedUnit kelvin("K"), pascal("Pa"), molarMass("kg/kmol");  // looked up once
  const Value t = T / kelvin(1.0);
  const Value p = P / pascal(1.0);
  const double cB = std::pow(vB.toDouble(), 0.3333333333333333);
  // The diffusion volumes are constants (0 for a component without one): plain numbers,
  // whose cube root at 0 has no slope to carry.
  const double c = std::pow(diffvol().toDouble(), 0.3333333333333333) + cB;
  const Value w = sqrt(1.0 / MW().toDouble() + 1.0 / (MWb / molarMass(1.0)));
  static const Value coefficient(0.01013, "m2/s");  // built once
  return coefficient * (pow(t, 1.75) * w) / (p * c * c);
}
