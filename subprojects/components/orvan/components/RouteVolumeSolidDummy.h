#pragma once
// Solid density placeholder: the molar density of liquid water, 1000/18 kmol/m3.
#include "orvan/components/RouteVolumeSolid.h"

class RouteVolumeSolidDummy : public virtual RouteVolumeSolid {
public:
  RouteVolumeSolidDummy() : rho_(1000.0 / 18.0) {}
  ~RouteVolumeSolidDummy() override;
  // Constant, no derivatives; first is left as it is.
  Value rhos(const Value& T, const Value& P, double* first) const override;

private:
  double rho_;  // kmol/m3
};
