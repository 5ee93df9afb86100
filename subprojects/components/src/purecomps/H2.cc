// Data of H2 from the component data bank.
#include "orvan/components/purecomps/H2.h"

#include "purecomps/MemberTable.h"

namespace {

// The molar mass comes from parsing the formula, so mw stays unused. Zero dh0 and dg0 are real
// values here: an element in its reference state has no formation enthalpy or Gibbs energy.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "H2",
                  .mw = 0,
                  .Tc = 33.19,
                  .Pc = 1313000,
                  .rhoc = 31.4259435359409,
                  .diffvol = 0,
                  .vb = 0.0285681,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 1012700,
                  .zc = 0.305,
                  .omega = -0.215993},
    .antoine = {12.69, -94.896, 0, 0, 1.1125, 0.00032915, 2, 13.95, 33.19},
    .cpig = {27617, 9560, 2466, 3760, 567.6, 250, 1500},
    .dnldip = {5.414, 0.34893, 33.19, 0.2706, 0, 13.95, 33.19},
    .kldip = {-0.0917, 0.017678, -0.000382, -3.3324e-6, 1.0266e-7, 13.95, 31},
    .kvdip = {0.002653, 0.7452, 12, 0, 0, 22, 1600},
    .muldip = {-11.661, 24.7, -0.261, -4.1e-16, 10, 13.95, 33},
    .muvdip = {1.797e-7, 0.685, -0.59, 140, 0, 13.95, 3000},
    .sigdip = {0.005345, 1.0646, 0, 0, 0, 13.95, 33.19},
    .henry = {0.00078, 500}};

}  // namespace

// The caller decides on solubility: true passes kH 0.00078 and coefficient 500, false passes
// ParameterHenry(0) despite the data in the table.
purecomps::H2::H2(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
