#pragma once

#include "orvan/utility/Diagnostic.h"

class Jacobian;

// A square system of nonlinear equations F(x) = 0 as the solvers see it:
// plain arrays of n unknowns and n residuals, and on request the Jacobian.
// Diagnostic is a virtual base so that a model deriving from both shares one
// verbosity with its equation system.
class ObjectiveNleInterface : public virtual Diagnostic {
public:
  ~ObjectiveNleInterface() override;
  // y receives the n residuals at x; J, when not null, the Jacobian dF/dx.
  virtual void operator()(double* x, double* y, Jacobian* J) = 0;
  // Converts x in place from the unknowns' values to the solver's variables.
  virtual void scalex(double* x) = 0;
  // Converts back and leaves the model's unknowns at the solution.
  virtual void unscalex(double* x) = 0;
  // unscalex at the end of a solve whose last evaluation was made at x (the
  // caller vouches for it): a system that still holds that evaluation may
  // keep it instead of repeating it.
  virtual void unscaleSolution(double* x) { unscalex(x); }

  // The Newton solver's hints for systems that can compress their Jacobian
  // (see ObjectiveNleAuto); every other system ignores them. While allowed,
  // an evaluation with a Jacobian may use the recorded pattern's colouring.
  virtual void allowCompressedJacobian(bool) {}
  // Whether the last Jacobian came from a compressed evaluation.
  virtual bool lastJacobianCompressed() const { return false; }
  // Whether a Jacobian asked for now, with compression allowed, would be a
  // compressed one: it then costs little more than the residuals alone.
  virtual bool compressedJacobianReady() const { return false; }
};
