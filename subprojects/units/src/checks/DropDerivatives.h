#pragma once
// The step a unit takes on the inputs whose role a switched option changes: an assignment made
// outside a derivative context writes only the store of the form the last context used, so a
// result written during a Newton solve of a flowsheet (in pairs) and then set by hand as an
// input keeps the derivatives of that solve, which the next solve reads as its own.
#include "orvan/units/NumbersAsNew.h"

namespace unitinputs {
using numbersasnew::dropDerivatives;
}  // namespace unitinputs
