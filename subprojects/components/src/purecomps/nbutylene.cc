// Data of nbutylene from the component data bank.
#include "orvan/components/purecomps/nbutylene.h"

#include "purecomps/MemberTable.h"

namespace {

// The kvdip signs look odd but work as a pair in DIPPR form 102. At 400 K, -2279 * 400^0.7656 is
// about -223800 and 1 - 3.526e9/400 is about -8.815e6, so the quotient is a positive 0.0254 W/(m
// K). Never change one sign alone.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 56.1075,
                  .Tc = 419.5,
                  .Pc = 4020000,
                  .rhoc = 232.811203319502,
                  .diffvol = 0,
                  .vb = 0.0896486,
                  .dh0 = -540000,
                  .dg0 = 7.027e7,
                  .dhvl0 = 3.2319e7,
                  .zc = 0.278,
                  .omega = 0.192225},
    .antoine = {68.486, -4350.2, 0, 0, -7.4116, 1.05e-5, 2, 87.8, 419.5},
    .cpig = {64257, 206180, 1676.8, 133240, 757.06, 250, 1500},
    .dnldip = {1.0968, 0.26529, 419.5, 0.28714, 0, 87.8, 419.5},
    .kldip = {0.21353, -0.0003502, 0, 0, 0, 87.8, 266.9},
    .kvdip = {-2279, 0.7656, -3.526e9, 0, 0, 225, 800},
    .muldip = {-2.6725, 336.1, -1.286, 0, 0, 120, 266.9},
    .muvdip = {1.0319e-6, 0.4896, 347.37, 0, 0, 175, 1000},
    .sigdip = {0.055363, 1.2212, 0, 0, 0, 87.8, 419.5},
    .henry = {0, 0}};

}  // namespace

// Because formula is nullptr in this table, the molar mass has to come from mw.
purecomps::nbutylene::nbutylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
