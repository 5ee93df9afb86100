#pragma once
// Solid molar density.
#include "orvan/components/ValueDecl.h"

class RouteVolumeSolid {
public:
  virtual ~RouteVolumeSolid();
  // kmol/m3; first: d(rho)/dT.
  virtual Value rhos(const Value& T, const Value& P, double* first) const = 0;
};
