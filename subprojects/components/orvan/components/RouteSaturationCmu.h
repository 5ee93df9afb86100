#pragma once
// Vapour pressure from the three-coefficient Antoine equation ln(P/Pa) = a - b/(T + c),
// T in K, continued linearly (value and slope kept) below Tlo and above Thi. The enthalpy
// of vaporisation is left to a derived class.
#include "orvan/components/RouteSaturation.h"

class RouteSaturationCmu : public virtual RouteSaturation {
public:
  // Note the order: the upper range end before the lower one.
  RouteSaturationCmu(double a, double b, double c, double Thi, double Tlo)
      : a_(a), b_(b), c_(c), Thi_(Thi), Tlo_(Tlo) {}
  ~RouteSaturationCmu() override;
  // Pa with T's derivatives; first: dpsat/dT (Pa/K), second: d2psat/dT2 (Pa/K2, 0 outside
  // the range). T must be a temperature (ErrorUnit).
  Value psat(const Value& T, double* first, double* second) const override;

private:
  double a_;
  double b_;
  double c_;
  double Thi_;  // K
  double Tlo_;  // K
};
