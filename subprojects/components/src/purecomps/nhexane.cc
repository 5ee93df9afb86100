// Data of nhexane from the component data bank.
#include "orvan/components/purecomps/nhexane.h"

#include "purecomps/MemberTable.h"

namespace {

// Both -650.5 and -1.4121e9 in kvdip are meant to be negative together. DIPPR form 102 at 400 K
// gives about -81040 / -3.530e6 = 0.0230 W/(m K). The fit starts at 339.09, near the boiling
// point, where the liquid fit for conductivity is still valid up to 370.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C6H14",
                  .mw = 0,
                  .Tc = 507.6,
                  .Pc = 3025000,
                  .rhoc = 232.283557951482,
                  .diffvol = 0,
                  .vb = 0.140207,
                  .dh0 = -1.6694e8,
                  .dg0 = -66340,
                  .dhvl0 = 4.4544e7,
                  .zc = 0.266,
                  .omega = 0.301261},
    .antoine = {104.65, -6995.5, 0, 0, -12.702, 1.2381e-5, 2, 177.83, 507.6},
    .cpig = {104400, 352300, 1694.6, 236900, 761.6, 200, 1500},
    .dnldip = {0.70824, 0.26411, 507.6, 0.27537, 0, 177.83, 507.6},
    .kldip = {0.22492, -0.0003533, 0, 0, 0, 177.83, 370},
    .kvdip = {-650.5, 0.8053, -1.4121e9, 0, 0, 339.09, 1000},
    .muldip = {-20.715, 1207.5, 1.4993, 0, 0, 177.83, 343.15},
    .muvdip = {1.7514e-7, 0.70737, 157.14, 0, 0, 177.83, 1000},
    .sigdip = {0.055003, 1.2674, 0, 0, 0, 177.83, 507.6},
    .henry = {0, 0}};

}  // namespace

// The body stays empty because the initializer already supplies both the name and the data.
purecomps::nhexane::nhexane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
