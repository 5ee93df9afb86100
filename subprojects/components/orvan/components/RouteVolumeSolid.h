#pragma once
// Solid molar density.
#include "orvan/value/ValueFwd.h"

class RouteVolumeSolid {
public:
  virtual ~RouteVolumeSolid();
  // kmol/m3; first: d(rho)/dT.
  virtual Value rhos(const Value& T, const Value& P, double* first) const = 0;
};
