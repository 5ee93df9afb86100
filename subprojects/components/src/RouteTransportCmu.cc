#include "orvan/components/RouteTransportCmu.h"

#include "orvan/value/Value.h"

RouteTransportCmu::~RouteTransportCmu() = default;

Value RouteTransportCmu::mul(const Value& T) const {
  return Value(a_ * (1 / T.toDouble() - 1 / b_), "cP");
}
Value RouteTransportCmu::muv(const Value&, const Value&) const { return Value(zero, "Pa*s"); }
Value RouteTransportCmu::kv(const Value&, const Value&) const { return Value(zero, "W/(m*K)"); }
Value RouteTransportCmu::kl(const Value&) const { return Value(zero, "W/(m*K)"); }
Value RouteTransportCmu::sigma(const Value&) const { return Value(zero, "N/m"); }
