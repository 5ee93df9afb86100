#pragma once
// Vapour heat placeholder of the kinds that are never a gas: a heat capacity of
// 20000 J/(kmol*K), the enthalpy -2.41814e8 J/kmol at 298.15 K (the formation enthalpy of
// water), the entropy 0 at 298.15 K and 101325 Pa. Results carry the derivatives of T, P.
#include "orvan/components/RouteHeatVapor.h"

class RouteHeatVaporDummy : public virtual RouteHeatVapor {
public:
  ~RouteHeatVaporDummy() override;
  Value hv(const Value& T, const Value& P) const override;
  // T and P must be positive: a solver's trial point may not be (ErrorRunTime).
  Value sv(const Value& T, const Value& P) const override;
  Value cpv(const Value& T, const Value& P) const override;
};
