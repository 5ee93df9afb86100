/*
 * Derives the vapour's Gibbs energy as h - T*s from the route's own hv and sv, so it shares their
 * reference state.
 */
#include "orvan/components/RouteHeatVapor.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

RouteHeatVapor::~RouteHeatVapor() = default;

Value RouteHeatVapor::gv(const Value& T, const Value& P) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 3, "Entered");
  Value Ts = T * sv(T, P);
  return hv(T, P) - Ts;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
