/*
 * Applies the ideal gas law in both directions, pressure from molar density and molar density from
 * pressure.
 */
#include "orvan/components/RouteVolumeVaporIdeal.h"

#include "orvan/value/Value.h"

RouteVolumeVaporIdeal::~RouteVolumeVaporIdeal() = default;

double RouteVolumeVaporIdeal::p(double rho, double T, double* first, double* second) const {
  // Densities from 1e6 up share the volume 1e-6, which caps the pressure; a zero density gives an
  // infinite volume and so zero pressure.
  const double v = rho >= 1e6 ? 1e-6 : 1.0 / rho;
  const double pressure = r * T / v;
  // Derivative with respect to the mass density, as the interface defines it.
  if (first) *first = r * T / MW().toDouble();
  if (second) *second = r / v;
  return pressure;
}

Value RouteVolumeVaporIdeal::rhov(const Value& T, const Value& P, double* first,
                                  double* second) const {
  Value rho = (P / R) / T;
  // Slopes of P/(R*T): -rho/T at constant pressure, then rho/P at constant temperature.
  if (first) *first = -rho.toDouble() / T.toDouble();
  if (second) *second = rho.toDouble() / P.toDouble();
  return rho;
}
