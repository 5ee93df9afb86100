#pragma once
// The kernel's five components (CO2, CH4, H2O, N2, O2) and the tests' PC-SAFT parameters of
// them, for the benchmarks that flash the kernel's gases.
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/KernelPcsaft.h"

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
  orvantesting::setKernelPcsaftParameters();
}

}  // namespace benchkernel
