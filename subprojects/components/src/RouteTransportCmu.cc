/*
 * Transport route with a formula for liquid viscosity alone; the other properties return fixed
 * constants whatever the state.
 */
#include "orvan/components/RouteTransportCmu.h"

#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

RouteTransportCmu::~RouteTransportCmu() = default;

Value RouteTransportCmu::mul(const Value& T) const {
  static const FixedUnit centipoise("cP");  // looked up once
  // Computed on plain numbers, so the result carries no derivatives. It reaches 0 at T = b_.
  return centipoise(a_ * (1 / T.toDouble() - 1 / b_));
}
Value RouteTransportCmu::muv(const Value&, const Value&) const {
  static const Value none(zero, "Pa*s");
  return none;
}
Value RouteTransportCmu::kv(const Value&, const Value&) const {
  static const Value none(zero, "W/(m*K)");
  return none;
}
Value RouteTransportCmu::kl(const Value&) const {
  static const Value none(zero, "W/(m*K)");
  return none;
}
Value RouteTransportCmu::sigma(const Value&) const {
  static const Value none(zero, "N/m");
  return none;
}
