#pragma once
// Liquid molar density.
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/ValueFwd.h"

class RouteVolumeLiquid : public virtual Diagnostic {
public:
  ~RouteVolumeLiquid() override;
  // kmol/m3; first: d(rho)/dT.
  virtual Value rhol(const Value& T, const Value& P, double* first) const = 0;
};
