// Data of ndecane from the component data bank.
#include "orvan/components/purecomps/ndecane.h"

#include "purecomps/MemberTable.h"

namespace {

// Vapour conductivity is a ratio of two large negative numbers in DIPPR form 102: at 500 K about
// -219400 over -8.142e6, or 0.0270 W/(m K). The first and third kvdip coefficients must therefore
// be replaced as a set, since rounding or rescaling one shifts the result in proportion.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C10H22",
                  .mw = 0,
                  .Tc = 617.7,
                  .Pc = 2110000,
                  .rhoc = 237.141666666667,
                  .diffvol = 0,
                  .vb = 0.235959,
                  .dh0 = -2.4946e8,
                  .dg0 = 3.318e7,
                  .dhvl0 = 6.6126e7,
                  .zc = 0.247,
                  .omega = 0.492328},
    .antoine = {112.73, -9749.6, 0, 0, -13.245, 7.1266e-6, 2, 243.51, 617.7},
    .cpig = {167200, 535300, 1614.1, 378200, 742, 200, 1500},
    .dnldip = {0.42831, 0.25745, 617.7, 0.28912, 0, 243.51, 617.7},
    .kldip = {0.2063, -0.00025, 0, 0, 0, 243.51, 447.3},
    .kvdip = {-668.4, 0.9323, -4.071e9, 0, 0, 447.3, 1000},
    .muldip = {-17.255, 1576, 0.86191, 0, 0, 243.51, 447.31},
    .muvdip = {2.64e-8, 0.9487, 71, 0, 0, 243.51, 1000},
    .sigdip = {0.055435, 1.3095, 0, 0, 0, 243.51, 617.7},
    .henry = {0, 0}};

}  // namespace

// The name is consumed by the move, so later code here should not depend on it.
purecomps::ndecane::ndecane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
