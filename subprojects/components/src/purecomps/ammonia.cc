// Data of ammonia from the component data bank.
#include "orvan/components/purecomps/ammonia.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of ammonia, passed to the base at construction. The logarithm of liquid
// viscosity has a term in the tenth power of temperature, which matters near the top of its
// window. It is about -0.0003 at 195.41 K but -0.33 at 393.15 K, where it cuts the viscosity by
// over a quarter, so it cannot be dropped as tiny.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "NH3",
                  .mw = 0,
                  .Tc = 405.65,
                  .Pc = 1.128e7,
                  .rhoc = 235.002069821995,
                  .diffvol = 0,
                  .vb = 0.0249801,
                  .dh0 = -4.5898e7,
                  .dg0 = -1.64e7,
                  .dhvl0 = 3.1523e7,
                  .zc = 0.242,
                  .omega = 0.252608},
    .antoine = {90.483, -4669.7, 0, 0, -11.607, 0.017194, 1, 195.41, 405.65},
    .cpig = {33427, 48980, 2036, 22560, 882, 100, 1500},
    .dnldip = {3.5383, 0.25443, 405.65, 0.2888, 0, 195.41, 405.65},
    .kldip = {1.169, -0.002314, 0, 0, 0, 195.41, 400.05},
    .kvdip = {0.0002894, 0.9548, 653, -45100, 0, 239.72, 1000},
    .muldip = {-6.743, 598.3, -0.7341, -3.69e-27, 10, 195.41, 393.15},
    .muvdip = {4.1855e-8, 0.9806, 30.8, 0, 0, 195.41, 1000},
    .sigdip = {0.10162, 1.216, 0, 0, 0, 195.41, 405.65},
    .henry = {0, 0}};

}  // namespace

// Callers choose the name alone; henry is passed as false.
purecomps::ammonia::ammonia(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
