// Data of CO2 from the component data bank.
#include "orvan/components/purecomps/CO2.h"

#include "purecomps/MemberTable.h"

namespace {

// The zero mw is a filler, since the molar mass is parsed from the formula. Surface tension uses
// the default reduced106 form: at T = 0.9 * Tc, 0.08071 * 0.1^1.2662 gives about 0.0044 N/m.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "CO2",
                  .mw = 0,
                  .Tc = 304.21,
                  .Pc = 7383000,
                  .rhoc = 468.189361702128,
                  .diffvol = 0,
                  .vb = 0.0350189,
                  .dh0 = -3.9351e8,
                  .dg0 = -3.9437e8,
                  .dhvl0 = 2.173e7,
                  .zc = 0.274,
                  .omega = 0.223621},
    .antoine = {140.54, -4735, 0, 0, -21.268, 0.040909, 1, 216.58, 304.21},
    .cpig = {29370, 34540, 1428, 26400, 588, 50, 5000},
    .dnldip = {2.768, 0.26212, 304.21, 0.2908, 0, 216.58, 304.21},
    .kldip = {0.4406, -0.0012175, 0, 0, 0, 216.58, 300},
    .kvdip = {3.69, -0.3838, 964, 1860000, 0, 194.67, 1500},
    .muldip = {18.775, -402.92, -4.6854, -6.9171e-26, 10, 216.58, 303.15},
    .muvdip = {2.148e-6, 0.46, 290, 0, 0, 194.67, 1500},
    .sigdip = {0.08071, 1.2662, 0, 0, 0, 216.58, 304.21},
    .henry = {0.036, 2200}};

}  // namespace

// The henry flag selects between the table's pair, 0.036 and 2200, and ParameterHenry(0); the
// other properties do not depend on it.
purecomps::CO2::CO2(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
