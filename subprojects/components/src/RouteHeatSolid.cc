#include "orvan/components/RouteHeatSolid.h"

#include "orvan/utility/Error.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/value/Value.h"

RouteHeatSolid::~RouteHeatSolid() = default;

Value RouteHeatSolid::gs(const Value& T, const Value& P) const {
  static const char* const signature = "Value RouteHeatSolid::gs(const Value&, const Value&)";
  try {
    ORVAN_ROUTE_LOG(*this, signature, 3, 3, "Entered");
    Value Ts = T * ss(T, P);
    return hs(T, P) - Ts;
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}
