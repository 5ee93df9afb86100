#pragma once
// Gross and Sadowski's non-associating PC-SAFT parameters of the kernel's five components
// (CO2, CH4, H2O, N2, O2; water's without its association sites), for the tests of every
// module that calculate the kernel's gases with PC-SAFT. The store must already hold five
// components: a PC-SAFT stream built first sizes it to the component list.
#include "orvan/phases/PcsaftParameters.h"

namespace orvantesting {

inline void setKernelPcsaftParameters() {
  Phase::PcsaftParameters::setparameters(0, 2.0729, 2.7852, 169.21);  // CO2
  Phase::PcsaftParameters::setparameters(1, 1.0, 3.7039, 150.03);     // CH4
  Phase::PcsaftParameters::setparameters(2, 1.0656, 3.0007, 366.51);  // H2O
  Phase::PcsaftParameters::setparameters(3, 1.2053, 3.3130, 90.96);   // N2
  Phase::PcsaftParameters::setparameters(4, 1.1217, 3.2098, 114.96);  // O2
}

}  // namespace orvantesting
