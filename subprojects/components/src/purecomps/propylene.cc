// Data of propylene from the component data bank.
#include "orvan/components/purecomps/propylene.h"

#include "purecomps/MemberTable.h"

namespace {

// The table gives the formula and leaves mw at 0, where pxylene gives mw and no formula. rhoc is a
// mass density: 42.08 / 227.46 gives a critical volume of 0.185 m3/kmol, and 4.6e6 * 0.185 /
// (8314.5 * 364.9) returns zc = 0.281. Change these constants together.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C3H6",
                  .mw = 0,
                  .Tc = 364.9,
                  .Pc = 4600000,
                  .rhoc = 227.462702702703,
                  .diffvol = 0,
                  .vb = 0.0689631,
                  .dh0 = 1.971e7,
                  .dg0 = 6.215e7,
                  .dhvl0 = 2.638e7,
                  .zc = 0.281,
                  .omega = 0.141119},
    .antoine = {57.628, -3390.5, 0, 0, -5.8333, 1.0628e-5, 2, 87.89, 364.9},
    .cpig = {43852, 150600, 1398.8, 74754, 616.46, 130, 1500},
    .dnldip = {1.5262, 0.27529, 364.9, 0.30549, 0, 87.89, 364.9},
    .kldip = {0.22346, -0.0004128, 0, 0, 0, 87.89, 340.49},
    .kvdip = {4.49e-5, 1.2018, 421, 0, 0, 225.46, 1000},
    .muldip = {-9.1477, 500.87, -0.31745, 0, 0, 87.89, 320},
    .muvdip = {7.4917e-7, 0.54051, 265.79, 0, 0, 87.89, 1000},
    .sigdip = {0.053125, 1.1997, 0, 0, 0, 87.89, 364.9},
    .henry = {0, 0}};

}  // namespace

// The name is the one thing a caller chooses; it is moved on, so don't read it afterwards.
purecomps::propylene::propylene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
