#pragma once
// Transport properties from one reference value each at 293.15 K and fixed temperature
// laws (the biochemical pseudo-components). Results carry the derivatives of T.
#include "orvan/components/RouteTransport.h"
#include "orvan/value/Value.h"

class RouteTransportSimple : public virtual RouteTransport {
public:
  // Reference values at 293.15 K: gas viscosity, liquid viscosity, gas conductivity,
  // liquid conductivity, surface tension.
  RouteTransportSimple(Value muvref, Value mulref, Value kvref, Value klref, Value sigmaref);
  ~RouteTransportSimple() override;

  Value muv(const Value& T, const Value& P) const override;
  Value mul(const Value& T) const override;
  Value kv(const Value& T, const Value& P) const override;
  Value kl(const Value& T) const override;
  Value sigma(const Value& T) const override;

private:
  Value muvref_;
  Value mulref_;
  Value kvref_;
  Value klref_;
  Value sigmaref_;
};
