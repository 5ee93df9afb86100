// Data of N2 from the component data bank.
#include "orvan/components/purecomps/N2.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of nitrogen, handed to the base by the constructor. Each bare list is
// positional, with coefficients first and the lower and upper temperature limits last. The vapour
// pressure fit must agree with the critical point: at 126.2 K the extended Antoine terms sum to
// about 15.04, giving 3.39e6 Pa against .Pc of 3.4e6.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "N2",
                  .mw = 0,
                  .Tc = 126.2,
                  .Pc = 3400000,
                  .rhoc = 314.017486828831,
                  .diffvol = 17.9,
                  .vb = 0.0346723,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 7490500,
                  .zc = 0.289,
                  .omega = 0.0377215},
    .antoine = {58.282, -1084.1, 0, 0, -8.3144, 0.044127, 1, 63.15, 126.2},
    .cpig = {29105, 8614.9, 1701.6, 103.47, 909.79, 50, 1500},
    .dnldip = {3.2091, 0.2861, 126.2, 0.2966, 0, 63.15, 126.2},
    .kldip = {0.2654, -0.001677, 0, 0, 0, 63.15, 124},
    .kvdip = {0.00033143, 0.7722, 16.323, 373.72, 0, 63.15, 2000},
    .muldip = {16.004, -181.61, -5.1551, 0, 0, 63.15, 124},
    .muvdip = {6.5592e-7, 0.6081, 54.714, 0, 0, 63.15, 1970},
    .sigdip = {0.02901, 1.2485, 0, 0, 0, 63.15, 126.2},
    .henry = {0.00063, 1300}};

}  // namespace

// The caller's henry flag is passed on unchanged along with the table.
purecomps::N2::N2(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
