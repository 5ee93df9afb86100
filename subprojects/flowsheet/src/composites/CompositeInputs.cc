/*
 * Runs a composite's input checks, either answering yes or no before a calculation or throwing the
 * collected faults.
 */
#include "composites/CompositeInputs.h"

#include "orvan/core/Model.h"
#include "orvan/utility/Error.h"

CompositeInputs::CompositeInputs(Model& unit, const char* function)
    : InputCheck(unit), composite_(unit), function_(function) {}

void CompositeInputs::done() const {
  if (!ok()) throw ErrorRunTime(function_, composite_.fullTag() + ": " + faults());
}

bool CompositeInputs::accepted(Model& unit, const std::function<void(InputCheck&)>& checks) {
  // Must precede the checks, or it would wipe their faults.
  unit.resetErrors();
  InputCheck check(unit);
  checks(check);
  return check.ok();
}
