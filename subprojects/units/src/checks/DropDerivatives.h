#pragma once
// The step a unit takes on the inputs whose role a switched option changes.
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace unitinputs {

// Drops every derivative v holds, in the inline store and in the pairs alike. An assignment
// made outside a derivative context writes only the store of the form the last context
// used: a result written during a Newton solve of a flowsheet (in pairs) and then set by
// hand as an input keeps the derivatives of that solve, which the next solve reads as its
// own. An unknown of an enclosing solve keeps its seed.
inline void dropDerivatives(Value& v) {
  auto& a = v.value_rw();
  if (a.isGenericActive()) return;
  for (int directions : {BaseActive::denseSize, BaseActive::denseSize + 1}) {
    BaseActive::rollContext(directions);
    a.clearderivative();
    BaseActive::unRollContext();
  }
}

}  // namespace unitinputs
