#pragma once
// Vapour density placeholder for kinds that are never a gas.
#include "orvan/components/RouteVolumeVapor.h"

class RouteVolumeVaporDummy : public virtual RouteVolumeVapor {
public:
  ~RouteVolumeVaporDummy() override;
  // 0 Pa; the out-parameters are left as they are.
  double p(double rho, double T, double* first, double* second) const override;
  // 1 kmol/m3; the out-parameters are left as they are.
  Value rhov(const Value& T, const Value& P, double* first, double* second) const override;
};
