// Data of OctylPalmitate from the component data bank.
#include "orvan/components/purecomps/OctylPalmitate.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of octyl palmitate, passed to the base at construction. In the vapour
// conductivity list the negative signs belong together, since numerator and denominator are both
// negative and cancel. At 1000 K they are about -1.556 and -22.14, which gives 0.0703 W/(m K).
// Flipping the sign of the first coefficient alone would make the conductivity negative.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 368.6437,
                  .Tc = 799,
                  .Pc = 857916,
                  .rhoc = 267.9096656976745,
                  .diffvol = 0,
                  .vb = 0.545656,
                  .dh0 = -8.56451808e8,
                  .dg0 = -1.6161006132e8,
                  .dhvl0 = 1.2968e8,
                  .zc = 0.1777,
                  .omega = 1.07082},
    .antoine = {139.68392546497023, -18425, 0, 0, -15.5016, 2.46194e-18, 6, 669.5999999999999, 799},
    .cpig = {397970, 1176200, 1718.4, 835520, 773.09, 300, 1200},
    .dnldip = {0.20944, 0.25761, 764, 0.37571, 0, 299.45, 764},
    .kldip = {0.20427, -0.00015956, 0, 0, 0, 299.45, 623.15},
    .kvdip = {-0.45352, 0.17847, -4033.4, -1.9111e7, 0, 623.15, 1000},
    .muldip = {-20.039, 2562.5, 1.1441, 0, 0, 298.15, 400},
    .muvdip = {3.6581e-8, 0.84576, 77.201, 0, 0, 299.45, 1000},
    .sigdip = {0.069028, 1.4997, 0, 0, 0, 298.15, 764},
    .henry = {0, 0}};

}  // namespace

// Takes just a name, and passes false for henry beside the all-zero pair.
purecomps::OctylPalmitate::OctylPalmitate(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
