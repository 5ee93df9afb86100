#include "orvan/components/RouteTransportDummy.h"

#include "orvan/value/Value.h"

RouteTransportDummy::~RouteTransportDummy() = default;

Value RouteTransportDummy::muv(const Value&, const Value&) const { return Value(0.02, "cP"); }
Value RouteTransportDummy::mul(const Value&) const { return Value(300, "cP"); }
Value RouteTransportDummy::kv(const Value&, const Value&) const { return Value(0.026, "W/(m*K)"); }
Value RouteTransportDummy::kl(const Value&) const { return Value(0.6, "W/(m*K)"); }
Value RouteTransportDummy::sigma(const Value&) const { return Value(0.08, "N/m"); }
