// Data of propane from the component data bank.
#include "orvan/components/purecomps/propane.h"

#include "purecomps/MemberTable.h"

namespace {

// For vapour conductivity DIPPR form 102 gives -2.161 / (1 - 24.59 - 47.10) = 0.0306 W/(m K) at
// 400 K, so the negative kvdip values must stay together. The muldip term with exponent 4 adds
// about -1.23 to ln(viscosity) at 360 K, though little near 85.47 K.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C3H8",
                  .mw = 0,
                  .Tc = 369.83,
                  .Pc = 4248000,
                  .rhoc = 220.4825,
                  .diffvol = 0,
                  .vb = 0.0757,
                  .dh0 = -1.0468e8,
                  .dg0 = -2.439e7,
                  .dhvl0 = 2.9209e7,
                  .zc = 0.276,
                  .omega = 0.152291},
    .antoine = {59.078, -3492.6, 0, 0, -6.0669, 1.0919e-5, 2, 85.47, 369.83},
    .cpig = {59474, 126610, 844.31, 86165, 2482.7, 298.15, 1500},
    .dnldip = {1.3757, 0.27453, 369.83, 0.29359, 0, 85.47, 369.83},
    .kldip = {0.26755, -0.00066457, 2.774e-7, 0, 0, 85.47, 350},
    .kvdip = {-1.12, 0.10972, -9834.6, -7535800, 0, 231.11, 1000},
    .muldip = {-17.156, 646.25, 1.1101, -7.3439e-11, 4, 85.47, 360},
    .muvdip = {2.4993e-7, 0.68612, 179.34, -8254.6, 0, 85.47, 1000},
    .sigdip = {0.05092, 1.2197, 0, 0, 0, 85.47, 369.83},
    .henry = {0, 0}};

}  // namespace

// Designated initializers follow the member order of the table type, so reordering its members
// breaks the table passed here.
purecomps::propane::propane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
