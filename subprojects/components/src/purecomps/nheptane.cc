// Data of nheptane from the component data bank.
#include "orvan/components/purecomps/nheptane.h"

#include "purecomps/MemberTable.h"

namespace {

// In kvdip the first, third and fourth coefficients are negative. At 500 K DIPPR form 102 gives
// -0.746 / (1 - 14.10 - 9.60) = 0.0329 W/(m K). The denominator crosses zero only far above the
// upper limit of 1000 K, so the limits are part of the fit.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C7H16",
                  .mw = 0,
                  .Tc = 540.2,
                  .Pc = 2740000,
                  .rhoc = 234.121495327103,
                  .diffvol = 0,
                  .vb = 0.163028,
                  .dh0 = -1.8765e8,
                  .dg0 = 8165000,
                  .dhvl0 = 5.0014e7,
                  .zc = 0.261,
                  .omega = 0.349469},
    .antoine = {87.829, -6996.4, 0, 0, -9.8802, 7.2099e-6, 2, 182.57, 540.2},
    .cpig = {120150, 400100, 1676.6, 274000, 756.4, 200, 1500},
    .dnldip = {0.61259, 0.26211, 540.2, 0.28141, 0, 182.57, 540.2},
    .kldip = {0.215, -0.000303, 0, 0, 0, 182.57, 371.58},
    .kvdip = {-0.070028, 0.38068, -7049.9, -2400500, 0, 339.15, 1000},
    .muldip = {-24.451, 1533.1, 2.0087, 0, 0, 182.57, 373.15},
    .muvdip = {6.672e-8, 0.82837, 85.752, 0, 0, 182.57, 1000},
    .sigdip = {0.054143, 1.2512, 0, 0, 0, 182.57, 540.2},
    .henry = {0, 0}};

}  // namespace

// The table's internal linkage lets each component source use the same short name data.
purecomps::nheptane::nheptane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
