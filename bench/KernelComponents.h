#pragma once
// The kernel's five components (CO2, CH4, H2O, N2, O2) and their PC-SAFT parameters (Gross
// and Sadowski's non-associating ones, water's without its sites), for the benchmarks that
// flash the kernel's gases.
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/phases/PcsaftParameters.h"

namespace benchkernel {

inline void installKernelComponents() {
  if (!(NCOMPONENTS == 5 && components[2]->name() == "H2O")) {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
  }
  Phase::PcsaftParameters::resize(5);
  Phase::PcsaftParameters::setparameters(0, 2.0729, 2.7852, 169.21);
  Phase::PcsaftParameters::setparameters(1, 1.0, 3.7039, 150.03);
  Phase::PcsaftParameters::setparameters(2, 1.0656, 3.0007, 366.51);
  Phase::PcsaftParameters::setparameters(3, 1.2053, 3.3130, 90.96);
  Phase::PcsaftParameters::setparameters(4, 1.1217, 3.2098, 114.96);
}

}  // namespace benchkernel
