#include "orvan/components/RouteSaturationDummy.h"

#include "orvan/value/Value.h"

RouteSaturationDummy::~RouteSaturationDummy() = default;

// Each constant is built once, on the first call.
Value RouteSaturationDummy::psat(const Value&, double*, double*) const {
  static const Value v(zero, "Pa");
  return v;
}

Value RouteSaturationDummy::dhvl(const Value&, double*) const {
  static const Value v(500, "kcal/kmol");
  return v;
}
