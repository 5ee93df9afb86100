#pragma once
// The check a composite unit makes on its own inputs before a pass writes them into its
// units: the units' own InputCheck (each fault recorded on the composite, named, with its
// value and range), and then done(), which throws before anything of the composite has
// changed. A composite must throw where a unit returns, because its pre-pass runs inside the
// passes of the flowsheet around it; the error recorded on the composite still names the
// input when only "error when evaluating the residuals" reaches the enclosing solve.
//
//   CompositeInputs check(*this, __PRETTY_FUNCTION__);
//   check("theta", theta, inputcheck::efficiency);
//   check.done();
#include "orvan/units/InputCheck.h"

class CompositeInputs : public InputCheck {
public:
  CompositeInputs(Model& unit, const char* function);

  // ErrorRunTime with every recorded fault when any check failed.
  void done() const;

private:
  Model& composite_;
  const char* function_;
};
