/*
 * Serves solid and liquid heat quantities from a single Barin group, which is a base class here
 * and not a member. The solid routes evaluate that group at T and ignore the pressure; the liquid
 * routes forward to them, so melting brings no jump in enthalpy or entropy.
 */
#include "orvan/components/RouteHeatLiquidDummySolidBkk.h"

#include "BkkRoutes.h"
#include "orvan/utility/Error.h"

using bkkroutes::Unit;

RouteHeatLiquidDummySolidBkk::RouteHeatLiquidDummySolidBkk(
    const ParameterBkk& p1, const ParameterBkk& p2, const ParameterBkk& p3, const ParameterBkk& p4,
    const ParameterBkk& p5, const ParameterBkk& p6, const ParameterBkk& p7)
    : GroupBkk(p1, p2, p3, p4, p5, p6, p7) {}

RouteHeatLiquidDummySolidBkk::~RouteHeatLiquidDummySolidBkk() = default;

// These forwards have no handler of their own, so an error raised through hl carries the signature
// of hs in its trail.
Value RouteHeatLiquidDummySolidBkk::hl(const Value& T, const Value& P) const { return hs(T, P); }
Value RouteHeatLiquidDummySolidBkk::sl(const Value& T, const Value& P) const { return ss(T, P); }
Value RouteHeatLiquidDummySolidBkk::cpl(const Value& T, const Value& P) const { return cps(T, P); }

Value RouteHeatLiquidDummySolidBkk::hs(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(*this, ParameterBkk::enthalpy, T, Unit::molar);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatLiquidDummySolidBkk::ss(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(*this, ParameterBkk::entropy, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatLiquidDummySolidBkk::cps(const Value& T, const Value&) const try {
  return bkkroutes::evaluate(*this, ParameterBkk::heatCapacity, T, Unit::perKelvin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
