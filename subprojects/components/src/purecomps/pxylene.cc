// Data of pxylene from the component data bank.
#include "orvan/components/purecomps/pxylene.h"

#include "purecomps/MemberTable.h"

namespace {

// Here the formula is nullptr and mw holds the number instead. Tc stands again in antoine, dnldip
// and sigdip, so a new value has to go into all of them. rhoc fits mw and zc: 106.167 / 280.865 =
// 0.378 m3/kmol, and 3511000 * 0.378 / (8314.5 * 616.2) = 0.259.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 106.167,
                  .Tc = 616.2,
                  .Pc = 3511000,
                  .rhoc = 280.865079365079,
                  .diffvol = 0,
                  .vb = 0.140978,
                  .dh0 = 1.803e7,
                  .dg0 = 1.214e8,
                  .dhvl0 = 5.3819e7,
                  .zc = 0.259,
                  .omega = 0.321839},
    .antoine = {88.72, -7741.2, 0, 0, -9.8693, 6.077e-6, 2, 286.41, 616.2},
    .cpig = {75120, 339700, 1492.8, 224700, -675.1, 200, 1500},
    .dnldip = {0.67752, 0.25887, 616.2, 0.27596, 0, 286.41, 616.2},
    .kldip = {0.20003, -0.00023573, 0, 0, 0, 286.41, 413.1},
    .kvdip = {9.9305e-8, 1.9229, -469.93, 113460, 0, 320, 1000},
    .muldip = {-7.381, 911.7, -0.54152, 0, 0, 286.41, 413.1},
    .muvdip = {9.3485e-7, 0.47683, 371.96, 0, 0, 286.41, 1000},
    .sigdip = {0.064582, 1.2688, 0, 0, 0, 286.41, 616.2},
    .henry = {0, 0}};

}  // namespace

// The numbers are fixed at compile time by the constexpr table; a caller supplies just the name.
purecomps::pxylene::pxylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
