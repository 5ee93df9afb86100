/*
 * Returns one stored molar density for the solid, tagged as kmol/m3, whatever the temperature and
 * pressure.
 */
#include "orvan/components/RouteVolumeSolidDummy.h"

#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

RouteVolumeSolidDummy::~RouteVolumeSolidDummy() = default;

Value RouteVolumeSolidDummy::rhos(const Value&, const Value&, double*) const {
  static const FixedUnit density("kmol/m3");  // looked up once
  return density(rho_);
}
