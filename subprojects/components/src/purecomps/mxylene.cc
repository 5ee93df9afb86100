// Data of mxylene from the component data bank.
#include "orvan/components/purecomps/mxylene.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 106.167,
                  .Tc = 617,
                  .Pc = 3541000,
                  .rhoc = 283.112,
                  .diffvol = 0,
                  .vb = 0.140345,
                  .dh0 = 1.732e7,
                  .dg0 = 1.1876e8,
                  .dhvl0 = 5.4626e7,
                  .zc = 0.259,
                  .omega = 0.326485},
    .antoine = {85.099, -7615.9, 0, 0, -9.3072, 5.5643e-6, 2, 225.3, 617},
    .cpig = {75680, 339240, 1496, 224700, -675.9, 200, 1500},
    .dnldip = {0.68902, 0.26086, 617, 0.27479, 0, 225.3, 617},
    .kldip = {0.20044, -0.00023544, 0, 0, 0, 225.3, 413.1},
    .kvdip = {3.0593e-9, 2.4182, -569.28, 121060, 0, 320, 1000},
    .muldip = {-11.91, 1094.9, 0.13825, 0, 0, 225.3, 413.1},
    .muvdip = {6.8293e-7, 0.52199, 324.17, 0, 0, 225.3, 1000},
    .sigdip = {0.065264, 1.2694, 0, 0, 0, 225.3, 617},
    .henry = {0, 0}};

}  // namespace

// Every value specific to this substance is in the table, so corrections belong there.
purecomps::mxylene::mxylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
