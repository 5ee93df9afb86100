/*
 * Supplies solid heat properties from one constant heat capacity, whatever the substance; pressure
 * is ignored.
 */
#include "orvan/components/RouteHeatSolidDummy.h"

#include "orvan/value/Value.h"

namespace {
// Built once.
const Value& cpw() {
  // 18 * 4186.8 = 75362.4 J/(kmol*K).
  static const Value v = Value(18, "kg/kmol") * Value(4186.8, "J/(kg*K)");
  return v;
}
}  // namespace

RouteHeatSolidDummy::~RouteHeatSolidDummy() = default;

Value RouteHeatSolidDummy::cps(const Value&, const Value&) const { return cpw(); }

Value RouteHeatSolidDummy::hs(const Value& T, const Value&) const { return cpw() * T; }

Value RouteHeatSolidDummy::ss(const Value& T, const Value&) const {
  // Makes the argument of log dimensionless; the entropy is therefore zero at 1 K.
  static const Value kelvin1(1, "K");
  return cpw() * log(T / kelvin1);
}
