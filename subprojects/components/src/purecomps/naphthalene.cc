// Data of naphthalene from the component data bank.
#include "orvan/components/purecomps/naphthalene.h"

#include "purecomps/MemberTable.h"

namespace {

// Exponent 6 makes the tiny sixth antoine coefficient count: 2.2675e-18 * 748.4^6 is about 0.40,
// and the full sum gives 4.07e6 Pa at Tc against Pc = 4.05e6. Ranges differ by property: the
// liquid density fit starts at 333.15 while the other liquid fits start at 353.43.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C10H8",
                  .mw = 0,
                  .Tc = 748.4,
                  .Pc = 4050000,
                  .rhoc = 314.923832923833,
                  .diffvol = 0,
                  .vb = 0.148767,
                  .dh0 = 1.5058e8,
                  .dg0 = 2.2408e8,
                  .dhvl0 = 7.0911e7,
                  .zc = 0.265,
                  .omega = 0.302034},
    .antoine = {62.964, -8137.5, 0, 0, -5.6317, 2.2675e-18, 6, 353.43, 748.4},
    .cpig = {68050, 354940, 1426.2, 259840, 650.1, 200, 1500},
    .dnldip = {0.6348, 0.25838, 748.4, 0.27727, 0, 333.15, 748.4},
    .kldip = {0.17096, -0.00010059, 0, 0, 0, 353.43, 646.97},
    .kvdip = {9.1828e-5, 1.0345, 731.78, 0, 0, 491.14, 1000},
    .muldip = {-19.308, 1822.5, 1.218, 0, 0, 353.43, 633.15},
    .muvdip = {6.4318e-7, 0.5389, 400.16, 0, 0, 353.43, 1000},
    .sigdip = {0.082535, 1.3801, 0, 0, 0, 353.43, 748.4},
    .henry = {0, 0}};

}  // namespace

// The static table stays valid after construction, whatever the lifetime of the component.
purecomps::naphthalene::naphthalene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
