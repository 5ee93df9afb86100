// Data of Ethylhexanol from the component data bank.
#include "orvan/components/purecomps/Ethylhexanol.h"

#include "purecomps/MemberTable.h"

namespace {

// mw is used as written because formula is null. The default reduced106 form applies to sigdip: at
// half of Tc, 320.3 K, 0.056789 * 0.5^1.2214 gives about 0.0244 N/m. Tc is repeated as the third
// coefficient and upper limit of dnldip, so a change must reach those too.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 130.23,
                  .Tc = 640.6,
                  .Pc = 2800000,
                  .rhoc = 268.515463917526,
                  .diffvol = 0,
                  .vb = 0.187986,
                  .dh0 = -3.653e8,
                  .dg0 = -1.189e8,
                  .dhvl0 = 1.0184e8,
                  .zc = 0.255,
                  .omega = 0.555852},
    .antoine = {273.62, -18766, 0, 0, -36.767, 1.9799e-5, 2, 203.15, 640.6},
    .cpig = {146800, 449800, 1570.1, 290000, 725.8, 298.15, 1500.15},
    .dnldip = {0.53868, 0.26125, 640.6, 0.2776, 0, 203.15, 640.6},
    .kldip = {0.21345, -0.0002412, 0, 0, 0, 203.15, 512.2},
    .kvdip = {-1.8522, 1.0577, -2.8217e7, 2.2e9, 0, 450, 1000},
    .muldip = {-12.037, 2838.8, -0.41553, 0, 0, 203.15, 457.75},
    .muvdip = {5.0624e-7, 0.5884, 439.8, 0, 0, 203.15, 1000},
    .sigdip = {0.056789, 1.2214, 0, 0, 0, 203.15, 640.6},
    .henry = {0, 0}};

}  // namespace

// No henry parameter is offered, as the table has no data for it.
purecomps::Ethylhexanol::Ethylhexanol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
