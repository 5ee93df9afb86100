// Data of ciclohexane from the component data bank.
#include "orvan/components/purecomps/ciclohexane.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of cyclohexane, passed to the base at construction. Vapour conductivity is
// a power of temperature divided by one plus 243 over temperature, so the first two coefficients
// alone overstate it. At 353.87 K the power term is 0.0280 and the divisor 1.687, which gives
// 0.0166 W/(m K). That same temperature ends the liquid conductivity and viscosity windows.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C6H12",
                  .mw = 0,
                  .Tc = 553.8,
                  .Pc = 4080000,
                  .rhoc = 273.250974025974,
                  .diffvol = 0,
                  .vb = 0.116803,
                  .dh0 = -1.233e8,
                  .dg0 = 3.191e7,
                  .dhvl0 = 4.4902e7,
                  .zc = 0.273,
                  .omega = 0.208054},
    .antoine = {51.087, -5226.4, 0, 0, -4.2278, 9.7554e-18, 6, 279.69, 553.8},
    .cpig = {43200, 373500, 1192, 163500, -530.1, 100, 1500},
    .dnldip = {0.88998, 0.27376, 553.8, 0.28571, 0, 279.69, 553.8},
    .kldip = {0.19813, -0.0002505, 0, 0, 0, 279.69, 353.87},
    .kvdip = {8.59e-7, 1.7709, 243, 0, 0, 325, 1000},
    .muldip = {-69.314, 4086.2, 8.5254, 0, 0, 285, 353.87},
    .muvdip = {6.77e-8, 0.8367, 36.7, 0, 0, 279.69, 900},
    .sigdip = {0.065774, 1.2695, 0, 0, 0, 279.69, 553.8},
    .henry = {0, 0}};

}  // namespace

// The base receives false for henry whatever the caller does.
purecomps::ciclohexane::ciclohexane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
