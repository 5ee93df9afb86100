// Data of ethylene from the component data bank.
#include "orvan/components/purecomps/ethylene.h"

#include "purecomps/MemberTable.h"

namespace {

// The vapour pressure fit should meet the critical point. With DIPPR form 101 at Tc = 282.34,
// 53.963 - 8.653 - 31.400 + 1.521 = 15.431, and exp(15.431) is about 5.03e6 Pa against Pc =
// 5.041e6. Repeat this check after changing antoine, Tc or Pc.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C2H4",
                  .mw = 0,
                  .Tc = 282.34,
                  .Pc = 5041000,
                  .rhoc = 214.151145038168,
                  .diffvol = 0,
                  .vb = 0.0493214,
                  .dh0 = 5.251e7,
                  .dg0 = 6.844e7,
                  .dhvl0 = 1.8844e7,
                  .zc = 0.281,
                  .omega = 0.0862484},
    .antoine = {53.963, -2443, 0, 0, -5.5643, 1.9079e-5, 2, 104, 282.34},
    .cpig = {33380, 94790, 1596, 55100, 740.8, 60, 1500},
    .dnldip = {2.0961, 0.27657, 282.34, 0.29147, 0, 104, 282.34},
    .kldip = {0.4194, -0.001591, 1.306e-6, 0, 0, 104, 280},
    .kvdip = {1.744e-5, 1.368, 439.3, -38700, 0, 169.41, 900},
    .muldip = {1.8878, 78.865, -2.1554, 0, 0, 104, 250},
    .muvdip = {2.0789e-6, 0.4163, 352.7, 0, 0, 169.41, 1000},
    .sigdip = {0.05294, 1.278, 0, 0, 0, 104, 282.34},
    .henry = {0, 0}};

}  // namespace

// The table is in static storage, so it outlives the constructor call that is handed it here.
purecomps::ethylene::ethylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
