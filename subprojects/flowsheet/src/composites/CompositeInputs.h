#pragma once
// The check a composite unit makes on its own inputs, in two places. Its go runs the checks
// first (accepted): a refused input is an error recorded on the composite, named with its
// value and range, and the composite returns before any pass, as a common unit does, so it
// calculates again once the input is put right. Its pre-pass runs them again (done) for the
// passes that do not start at its go (an enclosing simultaneous solve evaluates the
// composite's equations directly): there a pass cannot be stopped but by a throw, and the
// error recorded on the composite still names the input when only "error when evaluating
// the residuals" reaches the enclosing solve.
//
//   bool Unit::accepted_() {
//     return CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); });
//   }
//   void Unit::pre(...) { CompositeInputs check(*this, __PRETTY_FUNCTION__);
//                         checkInputs_(check); check.done(); ... }
#include <functional>

#include "orvan/units/InputCheck.h"

class CompositeInputs : public InputCheck {
public:
  CompositeInputs(Model& unit, const char* function);

  // ErrorRunTime with every recorded fault when any check failed.
  void done() const;

  // Clears the composite's errors (a calculation starts afresh) and runs the checks; false
  // when any failed, every fault then recorded on the composite.
  static bool accepted(Model& unit, const std::function<void(InputCheck&)>& checks);

private:
  Model& composite_;
  const char* function_;
};
