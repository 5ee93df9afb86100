// Data of aacid from the component data bank.
#include "orvan/components/purecomps/aacid.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of acrylic acid, passed to the base at construction. The negative fifth
// gas heat capacity coefficient is harmless, because it enters through a squared ratio with the
// even function cosh, where the sign drops out. At 298.15 K the three terms are 60590, 266 and
// 16948, about 77800 J/(kmol K) together.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 72.0636,
                  .Tc = 615,
                  .Pc = 5660000,
                  .rhoc = 346.459615384615,
                  .diffvol = 0,
                  .vb = 0.0796231,
                  .dh0 = -3.3706e8,
                  .dg0 = -2.869e8,
                  .dhvl0 = 4.3756e7,
                  .zc = 0.23,
                  .omega = 0.538324},
    .antoine = {46.745, -6587.1, 0, 0, -3.2208, 5.2253e-7, 2, 286.15, 615},
    .cpig = {60590, 137030, 1647.5, 104460, -751.49, 250, 1500},
    .dnldip = {1.2414, 0.25822, 615, 0.30701, 0, 286.15, 615},
    .kldip = {0.2441, -0.0002904, 0, 0, 0, 286.15, 484.5},
    .kvdip = {0.0009265, 0.7035, 627.58, 112460, 0, 414.15, 1000},
    .muldip = {-28.12, 2280.2, 2.3956, 0, 0, 286.15, 460},
    .muvdip = {1.7154e-7, 0.7418, 138.4, 0, 0, 286.15, 1000},
    .sigdip = {0.0641, 1.2514, 0, 0, 0, 286.15, 615},
    .henry = {0, 0}};

}  // namespace

// Takes the name by value and moves it on; henry is fixed at false.
purecomps::aacid::aacid(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
