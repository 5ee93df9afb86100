// Data of hexene from the component data bank.
#include "orvan/components/purecomps/hexene.h"

#include "purecomps/MemberTable.h"

namespace {

// Liquid density and rhoc can be checked against each other. In DIPPR form 105 the density at Tc
// reduces to the first coefficient over the second: 0.73479 / 0.26075 = 2.818 kmol/m3, times mw
// 84.1613 gives 237.2, close to the rhoc of 237.07 kg/m3.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 84.1613,
                  .Tc = 504,
                  .Pc = 3210000,
                  .rhoc = 237.074084507042,
                  .diffvol = 0,
                  .vb = 0.13361,
                  .dh0 = -4.2e7,
                  .dg0 = 8.739e7,
                  .dhvl0 = 4.2064e7,
                  .zc = 0.272,
                  .omega = 0.28551},
    .antoine = {62.942, -5355.8, 0, 0, -6.1935, 4.7489e-6, 2, 133.39, 504},
    .cpig = {104340, 307490, 1745.9, 207280, 793.53, 298, 1500},
    .dnldip = {0.73479, 0.26075, 504, 0.28961, 0, 133.39, 504},
    .kldip = {0.22271, -0.0003429, 0, 0, 0, 133.39, 336.63},
    .kvdip = {2.1918e-5, 1.2952, 491.5, 0, 0, 336.63, 1000},
    .muldip = {-6.909, 656.9, -0.62835, 0, 0, 160, 336.63},
    .muvdip = {2.4259e-6, 0.359, 541.15, 0, 0, 133.39, 1000},
    .sigdip = {0.052095, 1.1934, 0, 0, 0, 133.39, 504},
    .henry = {0, 0}};

}  // namespace

// This passes the same constexpr table for each instance, so an edit to it affects all of them.
purecomps::hexene::hexene(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
