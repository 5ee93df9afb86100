#include "orvan/components/RouteHeatVaporDummy.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Value.h"

RouteHeatVaporDummy::~RouteHeatVaporDummy() = default;

Value RouteHeatVaporDummy::cpv(const Value&, const Value&) const {
  return Value(20000, "J/(kmol*K)");
}

Value RouteHeatVaporDummy::hv(const Value& T, const Value&) const {
  return Value(20000, "J/kmol/K") * (T - T0) + Value(-2.41814e8, "J/kmol");
}

Value RouteHeatVaporDummy::sv(const Value& T, const Value& P) const {
  const char* const signature = __PRETTY_FUNCTION__;
  requirePositive(T.toDouble(), signature, "T.toDouble() > 0.0");
  ORVAN_ASSERT(T0.toDouble() > 0.0);
  requirePositive(P.toDouble(), signature, "P.toDouble() > 0.0");
  ORVAN_ASSERT(P0.toDouble() > 0.0);
  Value pressureTerm = R * log(P / P0);
  return Value(20000, "J/kmol/K") * log(T / T0) - pressureTerm;
}
