#include "orvan/components/RouteHeatVapor.h"

#include "orvan/utility/Error.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/value/Value.h"

RouteHeatVapor::~RouteHeatVapor() = default;

Value RouteHeatVapor::gv(const Value& T, const Value& P) const {
  static const char* const signature = "Value RouteHeatVapor::gv(const Value&, const Value&)";
  try {
    ORVAN_ROUTE_LOG(*this, signature, 3, 3, "Entered");
    Value Ts = T * sv(T, P);
    return hv(T, P) - Ts;
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}
