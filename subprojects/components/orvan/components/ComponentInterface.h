#pragma once
// The ten constants of a pure component, in SI on a kmol basis. Shared (virtually) by the
// component and by every route that reads constants, so all see the same numbers.
#include "orvan/value/ValueFwd.h"

class ComponentInterface {
public:
  virtual ~ComponentInterface();

  virtual const Value& MW() const = 0;       // kg/kmol
  virtual const Value& Pc() const = 0;       // Pa
  virtual const Value& Tc() const = 0;       // K
  virtual Value Vc() const = 0;              // m3/kmol, a new value each call
  virtual const Value& Zc() const = 0;       // dimensionless
  virtual const Value& omega() const = 0;    // dimensionless, acentric factor
  virtual const Value& diffvol() const = 0;  // dimensionless, gas diffusion volume
  virtual const Value& vb() const = 0;       // m3/kmol at the normal boiling point
  virtual const Value& dh0() const = 0;      // J/kmol, formation enthalpy at 298.15 K
  virtual const Value& dg0() const = 0;      // J/kmol, formation Gibbs energy at 298.15 K
};
