#pragma once
// Vapour density.
#include "orvan/value/ValueFwd.h"

class RouteVolumeVapor {
public:
  virtual ~RouteVolumeVapor();
  // Pressure (Pa) at molar density rho (kmol/m3) and T (K). first: dP per unit of mass
  // density (Pa per kg/m3); second: dP/dT at constant density (Pa/K).
  virtual double p(double rho, double T, double* first, double* second) const = 0;
  // kmol/m3; first: d(rho)/dT, second: d(rho)/dP.
  virtual Value rhov(const Value& T, const Value& P, double* first, double* second) const = 0;
};
