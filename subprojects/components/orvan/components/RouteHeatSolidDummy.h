#pragma once
// Solid heat placeholder of components that never form a solid: the heat capacity of
// liquid water (18 kg/kmol * 4186.8 J/(kg*K)), zero enthalpy at 0 K, zero entropy at 1 K.
#include "orvan/components/RouteHeatSolid.h"

class RouteHeatSolidDummy : public virtual RouteHeatSolid {
public:
  ~RouteHeatSolidDummy() override;
  Value hs(const Value& T, const Value& P) const override;
  Value ss(const Value& T, const Value& P) const override;
  Value cps(const Value& T, const Value& P) const override;
};
