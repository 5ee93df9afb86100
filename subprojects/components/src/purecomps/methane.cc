// Data of methane from the component data bank.
#include "orvan/components/purecomps/methane.h"

#include "purecomps/MemberTable.h"

namespace {

// The fits end at 190.56, just below the Tc of 190.564 in constants. dnldip also uses 190.56 as
// its own reducing temperature, so 1 - T/190.56 turns negative above it and a fractional power has
// no real value. In muldip the T^10 term reaches about -0.5 at 188 K.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "CH4",
                  .mw = 0,
                  .Tc = 190.564,
                  .Pc = 4599000,
                  .rhoc = 162.705882352941,
                  .diffvol = 0,
                  .vb = 0.0379694,
                  .dh0 = -7.452e7,
                  .dg0 = -5.049e7,
                  .dhvl0 = 1.0194e7,
                  .zc = 0.286,
                  .omega = 0.0115478},
    .antoine = {39.205, -1324.4, 0, 0, -3.4366, 3.1019e-5, 2, 90.69, 190.56},
    .cpig = {33298, 79933, 2086.9, 41602, 991.96, 50, 1500},
    .dnldip = {2.9214, 0.28976, 190.56, 0.28881, 0, 90.69, 190.56},
    .kldip = {0.41768, -0.0024528, 3.5588e-6, 0, 0, 90.69, 180},
    .kvdip = {6325.2, 0.43041, 7.704e8, -3.8725e10, 0, 90.69, 1000},
    .muldip = {-6.1572, 178.15, -0.95239, -9.0606e-24, 10, 90.69, 188},
    .muvdip = {5.2546e-7, 0.59006, 105.67, 0, 0, 90.69, 1000},
    .sigdip = {0.036557, 1.1466, 0, 0, 0, 90.69, 190.56},
    .henry = {0, 0}};

}  // namespace

// Nothing is computed here; the values go on as they stand in the table.
purecomps::methane::methane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
