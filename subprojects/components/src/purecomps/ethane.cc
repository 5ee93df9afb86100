// Data of ethane from the component data bank.
#include "orvan/components/purecomps/ethane.h"

#include "purecomps/MemberTable.h"

namespace {

// Read in DIPPR form 101, the fourth liquid viscosity term is -3.1108e-18 * T^7, which adds about
// -0.68 to ln(viscosity) at 300 K but only -0.00015 at 90.35 K. The tiny coefficient and the
// exponent 7 belong together, so neither can be changed alone.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C2H6",
                  .mw = 0,
                  .Tc = 305.32,
                  .Pc = 4872000,
                  .rhoc = 206.663917525773,
                  .diffvol = 0,
                  .vb = 0.0552291,
                  .dh0 = -8.382e7,
                  .dg0 = -3.192e7,
                  .dhvl0 = 2.1091e7,
                  .zc = 0.279,
                  .omega = 0.099493},
    .antoine = {51.857, -2598.7, 0, 0, -5.1283, 1.4913e-5, 2, 90.35, 305.32},
    .cpig = {44256, 84737, 872.24, 67130, 2430.4, 298.15, 1500},
    .dnldip = {1.9122, 0.27937, 305.32, 0.29187, 0, 90.35, 305.32},
    .kldip = {0.35758, -0.0011458, 6.1866e-7, 0, 0, 90.35, 300},
    .kvdip = {7.3869e-5, 1.1689, 500.73, 0, 0, 184.55, 1000},
    .muldip = {-7.0046, 276.38, -0.6087, -3.1108e-18, 7, 90.35, 300},
    .muvdip = {2.5906e-7, 0.67988, 98.902, 0, 0, 90.35, 1000},
    .sigdip = {0.048643, 1.1981, 0, 0, 0, 90.35, 305.32},
    .henry = {0, 0}};

}  // namespace

// The name is moved into the initializer, so any body added here must not read it again.
purecomps::ethane::ethane(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
