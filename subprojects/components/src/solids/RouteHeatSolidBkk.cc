/*
 * Answers the solid enthalpy, entropy and heat capacity from a Barin group held as a member, apart
 * from that of any liquid route. The pressure plays no part. Errors pass through with the route's
 * signature appended, and the bare throw keeps their type.
 */
#include "orvan/components/RouteHeatSolidBkk.h"

#include "BkkRoutes.h"
#include "orvan/utility/Error.h"

using bkkroutes::Unit;

RouteHeatSolidBkk::RouteHeatSolidBkk(const std::vector<ParameterBkk>& sets) : group_(sets) {}
RouteHeatSolidBkk::~RouteHeatSolidBkk() = default;

Value RouteHeatSolidBkk::hs(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::enthalpy, T, Unit::molar);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatSolidBkk::ss(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::entropy, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatSolidBkk::cps(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(group_, ParameterBkk::heatCapacity, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
