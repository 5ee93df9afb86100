/*
 * Gives a vapour a constant heat capacity of 20000 J/(kmol*K) and the enthalpy and entropy that
 * follow from it relative to T0 and P0. Only the entropy depends on pressure.
 */
#include "orvan/components/RouteHeatVaporDummy.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Value.h"

namespace {

// Built once: the constant heat capacity.
const Value& heatCapacity() {
  static const Value v(20000, "J/kmol/K");
  return v;
}

}  // namespace

RouteHeatVaporDummy::~RouteHeatVaporDummy() = default;

Value RouteHeatVaporDummy::cpv(const Value&, const Value&) const {
  static const Value v(20000, "J/(kmol*K)");
  return v;
}

Value RouteHeatVaporDummy::hv(const Value& T, const Value&) const {
  static const Value formation(-2.41814e8, "J/kmol");
  // Linear because cp is constant: 10 K above T0 adds 20000 * 10 = 200000 J/kmol to the formation
  // term.
  return heatCapacity() * (T - T0) + formation;
}

Value RouteHeatVaporDummy::sv(const Value& T, const Value& P) const {
  const char* const signature = __PRETTY_FUNCTION__;
  // Temperatures and pressures are checked ahead of the logarithms, which need positive ratios.
  requirePositive(T.toDouble(), signature, "T.toDouble() > 0.0");
  ORVAN_ASSERT(T0.toDouble() > 0.0);
  requirePositive(P.toDouble(), signature, "P.toDouble() > 0.0");
  ORVAN_ASSERT(P0.toDouble() > 0.0);
  Value pressureTerm = R * log(P / P0);
  // Both logarithms vanish at T0 and P0, so the entropy is zero there.
  return heatCapacity() * log(T / T0) - pressureTerm;
}
