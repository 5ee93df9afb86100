/*
 * Poses the loading point as a fixed point in one unknown: uVScalc derives a gas velocity from a
 * trial one, and the residual is the difference between them. The flows, densities, viscosity,
 * psiS and packing data come from the unit at each call and must be set beforehand.
 */
#include <cmath>

#include "orvan/units/HtuNtu.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

ObjectiveLoad::ObjectiveLoad(HtuNtu* unit)
    : unit_(unit), scaler_(Orvan::Utility::ScalingMode::rational, 0.0, 100.0, 1.0, 10.0) {
  setVerbosity(0);
}

ObjectiveLoad::~ObjectiveLoad() = default;

double ObjectiveLoad::uVScalc(double v) {
  const HtuNtu& u = *unit_;
  const double L = u.L.toDouble(), V = u.V.toDouble();
  const double rhol = u.rhol.toDouble(), rhov = u.rhov.toDouble();
  const double mul = u.mul.toDouble(), psiS = u.psiS.toDouble();
  const double epsilon = u.epsilon.toDouble(), ap = u.ap.toDouble();
  const double uLS = v * L * rhov / V / rhol;
  ORVAN_LOG(4, "uLS = " << uLS);
  const double temp = mul * 12.0 * uLS / 9.806 / rhol;
  ORVAN_LOG(4, "temp = " << temp << " psiS = " << psiS << " epsilon = " << epsilon << " ap = " << ap
                         << " rhol = " << rhol << " rhov = " << rhov);
  // The bracket equals (epsilon - hold-up) / ap^(1/6), with the hold-up formula HtuNtu::go uses
  // for hLS; a trial velocity whose liquid would overfill the void therefore gives a negative
  // result.
  return (epsilon / std::pow(ap, 1.0 / 6.0) - std::pow(temp, 1.0 / 3.0) * std::sqrt(ap)) *
         std::sqrt(9.806 / psiS) * std::pow(temp, 1.0 / 6.0) * std::sqrt(rhol / rhov);
}

void ObjectiveLoad::operator()(double* x, double* y, Jacobian* J) {
  // Residuals only: the finite-difference solver never asks for a Jacobian.
  if (J != nullptr)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the loading point has no analytical Jacobian");
  // Only the unknown is scaled; the residual stays a plain velocity difference.
  const double v = scaler_.x(x[0]);
  ORVAN_LOG(4, "v = " << v);
  y[0] = uVScalc(v) - v;
  ORVAN_LOG(4, "y[0] = " << y[0]);
}

void ObjectiveLoad::scalex(double* x) { x[0] = scaler_.X(x[0]); }

void ObjectiveLoad::unscalex(double* x) { x[0] = scaler_.x(x[0]); }
