#pragma once
// Saturation placeholder of components that do not evaporate (solids, biochemical
// pseudo-components): no vapour pressure, a fixed enthalpy of vaporisation. Neither
// operation has derivatives or writes its out-parameters.
#include "orvan/components/RouteSaturation.h"

class RouteSaturationDummy : public virtual RouteSaturation {
public:
  RouteSaturationDummy() = default;
  ~RouteSaturationDummy() override;
  // 0 Pa at every T.
  Value psat(const Value& T, double* first, double* second) const override;
  // 500 kcal/kmol (500*4186.8 J/kmol) at every T.
  Value dhvl(const Value& T, double* first) const override;
};
