#pragma once
// The three ways a sheet is calculated, for the tests that calculate the same sheet again
// after an input change and hold it against a fresh sheet.
#include <functional>

#include "orvan/flowsheet/FlowSheet.h"

namespace testflowsheet {

struct Mode {
  const char* name;
  std::function<void(FlowSheet&)> run;
};

inline const Mode modes[] = {
    {"calculate", [](FlowSheet& fs) { fs.calculate(0); }},
    {"sequential", [](FlowSheet& fs) { fs.go(Calculatable::sequential, 0); }},
    {"simultaneous",
     [](FlowSheet& fs) {
       // A first calculation in this mode starts from sequential passes, as calculate does.
       if (fs.NITER.value == -1) fs.go(Calculatable::sequential, 0);
       fs.go(Calculatable::simultaneous, 0);
     }},
};

}  // namespace testflowsheet
