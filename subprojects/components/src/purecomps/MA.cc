// Data of MA from the component data bank.
#include "orvan/components/purecomps/MA.h"

#include "purecomps/MemberTable.h"

namespace {

// The liquid conductivity and viscosity sets stop at 475.15 K, where the vapour conductivity set
// starts. With the default reduced106 form, the surface tension at half of Tc, 360.5 K, is
// 0.082327 * 0.5^1.2311, about 0.0351 N/m.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 98.0581,
                  .Tc = 721,
                  .Pc = 7280000,
                  .rhoc = 447.753881278539,
                  .diffvol = 0,
                  .vb = 0.0877187,
                  .dh0 = -3.983e8,
                  .dg0 = -3.55e8,
                  .dhvl0 = 5.96e7,
                  .zc = 0.266,
                  .omega = 0.54629},
    .antoine = {50.013, -7473.2, 0, 0, -3.6993, 3.5517e-18, 6, 325.72, 721},
    .cpig = {165140, 68030, 1459.6, -6.732e7, 8.4765, 298.15, 1000.1},
    .dnldip = {1.1937, 0.26141, 721, 0.35584, 0, 325.72, 721},
    .kldip = {0.25465, -0.00025357, 0, 0, 0, 325.72, 475.15},
    .kvdip = {0.00031449, 0.8545, 721.26, 0, 0, 475.15, 1000},
    .muldip = {-1.332, 1053.6, -1.4185, 0, 0, 325.72, 475.15},
    .muvdip = {4.551e-8, 0.9349, 74.9, 0, 0, 325.72, 1000},
    .sigdip = {0.082327, 1.2311, 0, 0, 0, 325.72, 721},
    .henry = {0, 0}};

}  // namespace

// The false flag leaves the component without Henry data.
purecomps::MA::MA(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
