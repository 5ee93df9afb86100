// Data of nhexadecane from the component data bank.
#include "orvan/components/purecomps/nhexadecane.h"

#include "purecomps/MemberTable.h"

namespace {

// The density fit meets the critical density: 0.26807 / 0.25287 = 1.060 kmol/m3, and with C16H34
// at about 226.4 kg/kmol that is 240 kg/m3, next to rhoc = 239.88. mw is 0 in this table, so the
// field cannot be used directly for such a conversion.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C16H34",
                  .mw = 0,
                  .Tc = 723,
                  .Pc = 1400000,
                  .rhoc = 239.879237288136,
                  .diffvol = 0,
                  .vb = 0.397369,
                  .dh0 = -3.7417e8,
                  .dg0 = 8.216e7,
                  .dhvl0 = 1.0156e8,
                  .zc = 0.22,
                  .omega = 0.717404},
    .antoine = {156.06, -15015, 0, 0, -18.941, 6.8172e-6, 2, 291.31, 723},
    .cpig = {262830, 897330, 1691.2, 626400, 744.41, 200, 1500},
    .dnldip = {0.26807, 0.25287, 723, 0.31143, 0, 291.31, 723},
    .kldip = {0.20749, -0.00021917, 0, 0, 0, 291.31, 560.01},
    .kvdip = {4.438e-6, 1.4949, 682, 0, 0, 560.01, 1000},
    .muldip = {-20.182, 2203.5, 1.2289, 0, 0, 291.31, 564.15},
    .muvdip = {1.2463e-7, 0.7322, 395, 6000, 0, 291.31, 1000},
    .sigdip = {0.057368, 1.4073, 0, 0, 0, 291.31, 723},
    .henry = {0, 0}};

}  // namespace

// The constructor forwards the table untouched, so units and ranges must already be right there.
purecomps::nhexadecane::nhexadecane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
