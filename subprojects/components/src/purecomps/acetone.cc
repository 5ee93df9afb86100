// Data of acetone from the component data bank.
#include "orvan/components/purecomps/acetone.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of acetone, passed to the base at construction. Surface tension follows a
// power of one minus the reduced temperature, so it reaches zero at .Tc; at 298.15 K, 0.0622 times
// 0.4133 to the power 1.124 gives 0.023 N/m. The value 508.2 recurs in several lists and must stay
// the same in each.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 58.08,
                  .Tc = 508.2,
                  .Pc = 4701000,
                  .rhoc = 277.894736842105,
                  .diffvol = 0,
                  .vb = 0.0774659,
                  .dh0 = -2.157e8,
                  .dg0 = -1.513e8,
                  .dhvl0 = 4.215e7,
                  .zc = 0.233,
                  .omega = 0.306527},
    .antoine = {69.006, -5599.6, 0, 0, -7.0985, 6.2237e-6, 2, 178.45, 508.2},
    .cpig = {57040, 163200, 1607, 96800, 731.5, 200, 1500},
    .dnldip = {1.2332, 0.25886, 508.2, 0.2913, 0, 178.45, 508.2},
    .kldip = {0.2878, -0.000427, 0, 0, 0, 178.45, 343.15},
    .kvdip = {-26.8, 0.9098, -1.265e8, 0, 0, 329.44, 1000},
    .muldip = {-14.918, 1023.4, 0.5961, 0, 0, 190, 329.44},
    .muvdip = {3.1005e-8, 0.9762, 23.139, 0, 0, 178.45, 1000},
    .sigdip = {0.0622, 1.124, 0, 0, 0, 178.45, 508.2},
    .henry = {0, 0}};

}  // namespace

// No henry parameter is offered, and false goes to the base.
purecomps::acetone::acetone(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
