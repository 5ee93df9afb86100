/*
 * Stands in for a vapour equation of state with constants: pressure 0 and density 1 kmol/m3, which
 * are not inverses of each other.
 */
#include "orvan/components/RouteVolumeVaporDummy.h"

#include "orvan/value/Value.h"

RouteVolumeVaporDummy::~RouteVolumeVaporDummy() = default;

double RouteVolumeVaporDummy::p(double, double, double*, double*) const { return 0.0; }

Value RouteVolumeVaporDummy::rhov(const Value&, const Value&, double*, double*) const {
  static const Value v(1, "kmol/m3");  // built once
  return v;
}
