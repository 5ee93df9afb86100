#include "orvan/components/RouteVolumeSolidDummy.h"

#include "orvan/value/Value.h"

RouteVolumeSolidDummy::~RouteVolumeSolidDummy() = default;

Value RouteVolumeSolidDummy::rhos(const Value&, const Value&, double*) const {
  return Value(rho_, "kmol/m3");
}
