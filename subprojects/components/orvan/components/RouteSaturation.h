#pragma once
// Vapour pressure and enthalpy of vaporisation of a pure component.
// A non-null double* receives a plain-number derivative (SI) when the route computes it.
#include "orvan/value/ValueFwd.h"

class RouteSaturation {
public:
  virtual ~RouteSaturation();
  // Pa; first: dpsat/dT (Pa/K), second: d2psat/dT2 (Pa/K2).
  virtual Value psat(const Value& T, double* first, double* second) const = 0;
  // J/kmol; first: d(dhvl)/dT (J/(kmol*K)).
  virtual Value dhvl(const Value& T, double* first) const = 0;
};
