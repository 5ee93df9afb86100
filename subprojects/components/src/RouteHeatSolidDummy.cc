#include "orvan/components/RouteHeatSolidDummy.h"

#include "orvan/value/Value.h"

namespace {
Value cpw() { return Value(18, "kg/kmol") * Value(4186.8, "J/(kg*K)"); }
}  // namespace

RouteHeatSolidDummy::~RouteHeatSolidDummy() = default;

Value RouteHeatSolidDummy::cps(const Value&, const Value&) const { return cpw(); }

Value RouteHeatSolidDummy::hs(const Value& T, const Value&) const { return cpw() * T; }

Value RouteHeatSolidDummy::ss(const Value& T, const Value&) const {
  return cpw() * log(T / Value(1, "K"));
}
