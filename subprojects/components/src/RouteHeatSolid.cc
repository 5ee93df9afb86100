/*
 * Derives the solid's Gibbs energy as h - T*s from the route's own enthalpy and entropy, so the
 * three stay consistent.
 */
#include "orvan/components/RouteHeatSolid.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

RouteHeatSolid::~RouteHeatSolid() = default;

Value RouteHeatSolid::gs(const Value& T, const Value& P) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 3, "Entered");
  Value Ts = T * ss(T, P);
  return hs(T, P) - Ts;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
