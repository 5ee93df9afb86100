#pragma once
// Ideal-gas vapour density; reads the molar mass of the component it is part of.
#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteVolumeVapor.h"

class RouteVolumeVaporIdeal : public virtual ComponentInterface, public virtual RouteVolumeVapor {
public:
  ~RouteVolumeVaporIdeal() override;
  // Densities from 1e6 kmol/m3 up are taken as 1e6 (no zero volume).
  double p(double rho, double T, double* first, double* second) const override;
  // P/(R*T), with the derivatives of T and P.
  Value rhov(const Value& T, const Value& P, double* first, double* second) const override;
};
