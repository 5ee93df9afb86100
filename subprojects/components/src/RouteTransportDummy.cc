/*
 * Supplies fixed placeholder transport properties: the temperature and pressure arguments are
 * ignored, so results never vary with state. Viscosities are given in cP, conductivities in
 * W/(m*K) and surface tension in N/m; the unit text carries the scale.
 */
#include "orvan/components/RouteTransportDummy.h"

#include "orvan/value/Value.h"

// Each constant is built once, on the first call.
RouteTransportDummy::~RouteTransportDummy() = default;

Value RouteTransportDummy::muv(const Value&, const Value&) const {
  static const Value v(0.02, "cP");
  return v;
}
Value RouteTransportDummy::mul(const Value&) const {
  static const Value v(300, "cP");
  return v;
}
Value RouteTransportDummy::kv(const Value&, const Value&) const {
  static const Value v(0.026, "W/(m*K)");
  return v;
}
Value RouteTransportDummy::kl(const Value&) const {
  static const Value v(0.6, "W/(m*K)");
  return v;
}
Value RouteTransportDummy::sigma(const Value&) const {
  static const Value v(0.08, "N/m");
  return v;
}
