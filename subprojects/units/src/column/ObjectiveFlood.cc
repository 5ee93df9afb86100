/*
 * Supplies the two residuals whose common zero is the flooding point: x[0] is ten times the gas
 * velocity, x[1] the hold-up. The unit's properties, psiFl and uVzero are read at each call, so
 * they must be set before solving.
 */
#include <cmath>

#include "orvan/units/HtuNtu.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

ObjectiveFlood::ObjectiveFlood(HtuNtu* unit) : unit_(unit) { setVerbosity(0); }

ObjectiveFlood::~ObjectiveFlood() = default;

void ObjectiveFlood::operator()(double* x, double* y, Jacobian* J) {
  if (J != nullptr)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the flooding point has no analytical Jacobian");
  ORVAN_LOG(4, "x[0] = " << x[0] << " x[1] = " << x[1]);
  const HtuNtu& u = *unit_;
  const double uVFl = x[0] / 10.0;
  // Has to stay between 0 and epsilon, or a power or root below turns NaN.
  const double h = x[1];
  const double epsilon = u.epsilon.toDouble();
  // The flooding velocity for the hold-up h, then the hold-up condition at flooding.
  y[0] = std::pow(epsilon - h, 1.5) *
             std::sqrt(u.rhol.toDouble() * h * 2.0 * 9.806 / u.psiFl.toDouble() / epsilon /
                       u.ap.toDouble() / u.rhov.toDouble()) -
         uVFl;
  // With epsilon = 0.9 and h = 0.6 the first term is 0.9 * 0.216 = 0.1944; it is positive only for
  // h above epsilon / 3.
  y[1] = (3.0 * h - epsilon) * h * h * h - uVFl / u.uVzero.toDouble();
  ORVAN_LOG(4, "y[0] = " << y[0] << " y[1] = " << y[1]);
}

void ObjectiveFlood::scalex(double* x) { x[0] = 10.0 * x[0]; }

void ObjectiveFlood::unscalex(double* x) { x[0] = x[0] / 10.0; }
