// Data of oxylene from the component data bank.
#include "orvan/components/purecomps/oxylene.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 106.167,
                  .Tc = 630.3,
                  .Pc = 3732000,
                  .rhoc = 286.937837837838,
                  .diffvol = 0,
                  .vb = 0.137933,
                  .dh0 = 1.908e7,
                  .dg0 = 1.22e8,
                  .dhvl0 = 5.5395e7,
                  .zc = 0.264,
                  .omega = 0.31013},
    .antoine = {90.405, -7955.2, 0, 0, -10.086, 5.9594e-6, 2, 247.98, 630.3},
    .cpig = {85210, 329540, 1494.4, 211500, -675.8, 200, 1500},
    .dnldip = {0.69962, 0.26143, 630.3, 0.27365, 0, 247.98, 630.3},
    .kldip = {0.19989, -0.0002299, 0, 0, 0, 247.98, 417.58},
    .kvdip = {4.9707e-6, 1.3787, -225.64, 66786, 0, 320, 1000},
    .muldip = {-15.489, 1393.5, 0.63711, 0, 0, 247.98, 418.1},
    .muvdip = {8.3436e-7, 0.49713, 365.86, 0, 0, 247.98, 1000},
    .sigdip = {0.065534, 1.243, 0, 0, 0, 247.98, 630.3},
    .henry = {0, 0}};

}  // namespace

// With formula set to nullptr, the table passed here describes the molecule's mass through mw
// alone.
purecomps::oxylene::oxylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
