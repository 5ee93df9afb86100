// Data of BuOH from the component data bank.
#include "orvan/components/purecomps/BuOH.h"

#include "purecomps/MemberTable.h"

namespace {

// With no formula, the literal mw is passed on. rhoc equals mw / 0.274, and a new mw does not
// update it. The surface tension is a polynomial in T, so sigmaForm has to be set: at 298.15 K,
// 0.04983 - 8.54e-5 * 298.15 gives about 0.0244 N/m.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 74.1228,
                  .Tc = 563,
                  .Pc = 4414000,
                  .rhoc = 270.521167883212,
                  .diffvol = 0,
                  .vb = 0.102648,
                  .dh0 = -2.746e8,
                  .dg0 = -1.503e8,
                  .dhvl0 = 7.7535e7,
                  .zc = 0.258,
                  .omega = 0.589462},
    .antoine = {107.09, -9914.7, 0, 0, -11.768, 1.0925e-17, 6, 184.51, 563},
    .cpig = {74540, 259070, 1607.3, 173200, 712.4, 200, 1500},
    .dnldip = {0.97473, 0.26799, 563, 0.24486, 0, 184.51, 563},
    .kldip = {0.2136, -0.0002034, 0, 0, 0, 184.51, 390.81},
    .kvdip = {-0.04494, 0.0446, -1355.2, 0, 0, 370, 800},
    .muldip = {-35.426, 3184.5, 3.2965, -3e-27, 10, 190, 390.81},
    .muvdip = {1.4031e-6, 0.4611, 537, 0, 0, 184.51, 1000},
    .sigdip = {0.04983, -8.54e-5, 0, 0, 0, 273.15, 413.15},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// Passing false makes henrySet return ParameterHenry(0), as the zero pair in the table would too.
purecomps::BuOH::BuOH(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
