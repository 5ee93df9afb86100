// Data of etylacetate from the component data bank.
#include "orvan/components/purecomps/etylacetate.h"

#include "purecomps/MemberTable.h"

namespace {

// The sixth antoine coefficient looks negligible but goes with the exponent 6 after it: 1.7914e-17
// * 523.3^6 is about 0.37 in ln(pressure). Leaving it out would lower the pressure at Tc by
// roughly 30 percent, from 3.85e6 to about 2.7e6 Pa.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 88.1063,
                  .Tc = 523.3,
                  .Pc = 3880000,
                  .rhoc = 308.063986013986,
                  .diffvol = 92.802,
                  .vb = 0.106318,
                  .dh0 = -4.445e8,
                  .dg0 = -3.28e8,
                  .dhvl0 = 4.933e7,
                  .zc = 0.255,
                  .omega = 0.366409},
    .antoine = {66.824, -6227.6, 0, 0, -6.41, 1.7914e-17, 6, 189.6, 523.3},
    .cpig = {99810, 209310, 2022.6, 180300, 928.05, 200, 1500},
    .dnldip = {0.8996, 0.25856, 523.3, 0.278, 0, 189.6, 523.3},
    .kldip = {0.2501, -0.0003563, 0, 0, 0, 189.6, 350.21},
    .kvdip = {8.475e-6, 1.4945, 1565, -203760, 0, 273.15, 1000},
    .muldip = {14.354, -154.6, -3.7887, 0, 0, 220, 473.15},
    .muvdip = {3.214e-6, 0.3572, 667, 0, 0, 189.6, 1000},
    .sigdip = {0.05987, 1.122, 0, 0, 0, 189.6, 523.3},
    .henry = {0, 0}};

}  // namespace

// The unnamed namespace gives the table internal linkage, so data here means the one above and
// cannot clash with a sibling's.
purecomps::etylacetate::etylacetate(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
