#include "orvan/components/RouteSaturationDummy.h"

#include "orvan/value/Value.h"

RouteSaturationDummy::~RouteSaturationDummy() = default;

Value RouteSaturationDummy::psat(const Value&, double*, double*) const { return Value(zero, "Pa"); }

Value RouteSaturationDummy::dhvl(const Value&, double*) const { return Value(500, "kcal/kmol"); }
