// Data of butane from the component data bank.
#include "orvan/components/purecomps/butane.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of butane, passed to the base at construction. Liquid conductivity is
// quadratic in temperature: at 298.15 K, 0.27349 - 0.21248 + 0.04583 gives 0.1068 W/(m K). Its
// positive last term would turn the curve upward beyond about 691 K, far above the 400 K limit, so
// the value falls throughout the window. Widening that limit needs a new look at the fit.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 58.1234,
                  .Tc = 425.12,
                  .Pc = 3796000,
                  .rhoc = 227.934901960784,
                  .diffvol = 0,
                  .vb = 0.0964836,
                  .dh0 = -1.2579e8,
                  .dg0 = -1.67e7,
                  .dhvl0 = 3.6238e7,
                  .zc = 0.274,
                  .omega = 0.200164},
    .antoine = {66.343, -4363.2, 0, 0, -7.046, 9.4509e-6, 2, 134.86, 425.12},
    .cpig = {71340, 243000, 1630, 150330, 730.42, 200, 1500},
    .dnldip = {1.0677, 0.27188, 425.12, 0.28688, 0, 134.86, 425.12},
    .kldip = {0.27349, -0.00071267, 5.1555e-7, 0, 0, 134.86, 400},
    .kvdip = {0.051094, 0.45253, 5455.5, 1979800, 0, 272.65, 1000},
    .muldip = {-7.2471, 534.82, -0.57469, -4.6625e-27, 10, 134.86, 420},
    .muvdip = {2.298e-7, 0.69442, 227.66, -14610, 0, 134.86, 1000},
    .sigdip = {0.05196, 1.2181, 0, 0, 0, 134.86, 425.12},
    .henry = {0, 0}};

}  // namespace

// Passes false for henry, which the caller cannot change.
purecomps::butane::butane(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
