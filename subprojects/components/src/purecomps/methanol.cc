// Data of methanol from the component data bank.
#include "orvan/components/purecomps/methanol.h"

#include "purecomps/MemberTable.h"

namespace {

// The negative first and third kvdip coefficients cancel in DIPPR form 102. At 400 K the numerator
// is about -3670 and the denominator about -143587, giving 0.0256 W/(m K). Flipping one sign makes
// the conductivity negative. The sigdip values need polynomial100; by 512.5 K they sum to below
// zero.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "CH3OH",
                  .mw = 0,
                  .Tc = 512.5,
                  .Pc = 8084000,
                  .rhoc = 273.864957264957,
                  .diffvol = 0,
                  .vb = 0.0427452,
                  .dh0 = -2.0094e8,
                  .dg0 = -1.6232e8,
                  .dhvl0 = 5.0451e7,
                  .zc = 0.222,
                  .omega = 0.565831},
    .antoine = {82.718, -6904.5, 0, 0, -8.8622, 7.4664e-6, 2, 175.47, 512.5},
    .cpig = {39252, 87900, 1916.5, 53654, 896.7, 200, 1500},
    .dnldip = {2.3267, 0.27073, 512.5, 0.24713, 0, 175.47, 512.5},
    .kldip = {0.2837, -0.000281, 0, 0, 0, 175.47, 337.85},
    .kvdip = {-7.763, 1.0279, -7.436e7, 6.77e9, 0, 273, 1000},
    .muldip = {-25.317, 1789.2, 2.069, 0, 0, 175.47, 337.85},
    .muvdip = {3.0663e-7, 0.69655, 205, 0, 0, 240, 1000},
    .sigdip = {0.03513, -7.04e-6, -1.216e-7, 0, 0, 273.1, 503.15},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// After the initializer the name has been moved from and should not be read.
purecomps::methanol::methanol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
