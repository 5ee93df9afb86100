// Data of nnonane from the component data bank.
#include "orvan/components/purecomps/nnonane.h"

#include "purecomps/MemberTable.h"

namespace {

// Three kvdip coefficients are negative and balance out: at 500 K DIPPR form 102 gives -0.357 / (1
// - 6.96 - 6.32) = 0.0290 W/(m K). The fourth coefficient is divided by T squared, so it weighs
// nearly as much as the third there but fades faster at higher temperature.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C9H20",
                  .mw = 0,
                  .Tc = 594.6,
                  .Pc = 2290000,
                  .rhoc = 235.768382352941,
                  .diffvol = 0,
                  .vb = 0.210577,
                  .dh0 = -2.2874e8,
                  .dg0 = 2.498e7,
                  .dhvl0 = 6.037e7,
                  .zc = 0.252,
                  .omega = 0.44346},
    .antoine = {109.35, -9030.4, 0, 0, -12.882, 7.8544e-6, 2, 219.66, 594.6},
    .cpig = {151750, 491500, 1644.8, 347000, 749.6, 200, 1500},
    .dnldip = {0.48387, 0.26147, 594.6, 0.28281, 0, 219.66, 594.6},
    .kldip = {0.209, -0.000264, 0, 0, 0, 219.66, 423.97},
    .kvdip = {-0.065771, 0.27198, -3482.3, -1580300, 0, 423.97, 1000},
    .muldip = {-21.149, 1658, 1.454, 0, 0, 219.66, 423.97},
    .muvdip = {1.0344e-7, 0.77301, 220.47, 0, 0, 219.66, 1000},
    .sigdip = {0.054975, 1.2897, 0, 0, 0, 219.66, 594.6},
    .henry = {0, 0}};

}  // namespace

// Initialization hands over the constexpr table by name; no value is built at run time here.
purecomps::nnonane::nnonane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
