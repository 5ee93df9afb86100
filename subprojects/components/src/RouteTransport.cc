#include "orvan/components/RouteTransport.h"

#include <cmath>

#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

RouteTransport::~RouteTransport() = default;

Value RouteTransport::DL(const Value& T) const {
  const double t = T.toDouble();
  const double v = vb().toDouble();
  // Viscosity of liquid water, Pa*s.
  const double muw =
      std::exp(76139086.2 / (t * t * t) - 276603.71 / (t * t) + 1304.88521 / t - 11.1593773);
  // 6.8439593803587115 = sqrt(2.6 * 18.0153): association factor and molar mass of water.
  const double dl = 1.1728e-16 * t * 6.8439593803587115 / (std::pow(v, 0.6) * muw);
  static const FixedUnit diffusivity("m2/s");  // looked up once
  return diffusivity(dl);
}

Value RouteTransport::DG(const Value& T, const Value& P, const Value& MWb, const Value& vB) const {
  const double t = T.toDouble();
  const double p = P.toDouble();
  const double cB = std::pow(vB.toDouble(), 0.3333333333333333);
  Value c = pow(diffvol(), 0.3333333333333333) + cB;
  const double w = std::sqrt(1.0 / MW().toDouble() + 1.0 / MWb.toDouble());
  static const Value coefficient(0.01013, "m2/s");  // built once
  return coefficient * (std::pow(t, 1.75) * w) / (p * c * c);
}
