/*
 * Answers the liquid enthalpy, entropy and heat capacity from a Barin group of its own. The
 * pressure is ignored, and T must carry a temperature unit. On an error each route appends its
 * signature and rethrows the same object, so the caller still sees the original error type.
 */
#include "orvan/components/RouteHeatLiquidBkk.h"

#include "BkkRoutes.h"
#include "orvan/utility/Error.h"

using bkkroutes::Unit;

RouteHeatLiquidBkk::RouteHeatLiquidBkk(const std::vector<ParameterBkk>& sets) : group_(sets) {}
RouteHeatLiquidBkk::~RouteHeatLiquidBkk() = default;

Value RouteHeatLiquidBkk::hl(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::enthalpy, T, Unit::molar);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatLiquidBkk::sl(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::entropy, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatLiquidBkk::cpl(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::heatCapacity, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
