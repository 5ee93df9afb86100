// Data of PalmiticAcid from the component data bank.
#include "orvan/components/purecomps/PalmiticAcid.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 256.429,
                  .Tc = 785,
                  .Pc = 1510000,
                  .rhoc = 279.639040348964,
                  .diffvol = 0,
                  .vb = 0.404999,
                  .dh0 = -7.23e8,
                  .dg0 = -2.6e8,
                  .dhvl0 = 1.5758e8,
                  .zc = 0.212,
                  .omega = 0.982707},
    .antoine = {222.96, -23415, 0, 0, -27.085, 7.0191e-18, 6, 335.66, 785},
    .cpig = {284750, 864940, 1687.8, 611070, 767.35, 300, 1500},
    .dnldip = {0.29209, 0.26779, 785, 0.30146, 0, 335.66, 785},
    .kldip = {0.21144, -0.00017, 0, 0, 0, 335.66, 624.15},
    .kvdip = {0.0001375, 0.9442, 800.6, 0, 0, 624.15, 1000},
    .muldip = {-22.747, 3128.1, 1.4996, 0, 0, 335.66, 624.15},
    .muvdip = {4.701e-8, 0.8296, 92.132, 0, 0, 335.66, 1000},
    .sigdip = {0.056927, 1.2191, 0, 0, 0, 335.66, 785},
    .henry = {0, 0}};

}  // namespace

// Passes a constant false for henry, so each instance is built alike apart from its name.
purecomps::PalmiticAcid::PalmiticAcid(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
