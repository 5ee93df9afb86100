// Data of pentane from the component data bank.
#include "orvan/components/purecomps/pentane.h"

#include "purecomps/MemberTable.h"

namespace {

// The last muldip term is large here: -1.9627e-5 * 465.15^2 is about -4.25 in ln(viscosity), so it
// cannot be dropped as a small correction. The negative kvdip pair cancels in DIPPR form 102,
// giving about 0.0252 W/(m K) at 400 K.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C5H12",
                  .mw = 0,
                  .Tc = 469.7,
                  .Pc = 3370000,
                  .rhoc = 230.51214057508,
                  .diffvol = 0,
                  .vb = 0.11819,
                  .dh0 = -1.4676e8,
                  .dg0 = -8813000,
                  .dhvl0 = 3.9109e7,
                  .zc = 0.27,
                  .omega = 0.251506},
    .antoine = {78.741, -5420.3, 0, 0, -8.8253, 9.6171e-6, 2, 143.42, 469.7},
    .cpig = {88050, 301100, 1650.2, 189200, 747.6, 200, 1500},
    .dnldip = {0.84947, 0.26726, 469.7, 0.27789, 0, 143.42, 469.7},
    .kldip = {0.2537, -0.000576, 3.44e-7, 0, 0, 143.42, 445},
    .kvdip = {-684.4, 0.764, -1.055e9, 0, 0, 273.15, 1000},
    .muldip = {-53.509, 1836.6, 7.1409, -1.9627e-5, 2, 143.42, 465.15},
    .muvdip = {6.3412e-8, 0.84758, 41.718, 0, 0, 143.42, 1000},
    .sigdip = {0.05202, 1.2041, 0, 0, 0, 143.42, 469.7},
    .henry = {0, 0}};

}  // namespace

// The formula C5H12 in this table is shared with ipentane, so a formula alone does not identify a
// component.
purecomps::pentane::pentane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
