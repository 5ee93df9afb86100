// Data of ibutane from the component data bank.
#include "orvan/components/purecomps/ibutane.h"

#include "purecomps/MemberTable.h"

namespace {

// The negative fifth cpig coefficient is harmless to the sign of the result: DIPPR form 107
// squares (E/T)/cosh(E/T), so -706.99 and 706.99 give the same heat capacity. In antoine the
// exponent is 1, making the sixth term 0.022725 * T, about 9.27 at Tc.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C4H10",
                  .mw = 0,
                  .Tc = 407.8,
                  .Pc = 3640000,
                  .rhoc = 224.414671814672,
                  .diffvol = 0,
                  .vb = 0.0977867,
                  .dh0 = -1.3499e8,
                  .dg0 = -2.144e7,
                  .dhvl0 = 3.188e7,
                  .zc = 0.278,
                  .omega = 0.183521},
    .antoine = {108.43, -5039.9, 0, 0, -15.012, 0.022725, 1, 113.54, 407.8},
    .cpig = {65490, 247760, 1587, 157500, -706.99, 200, 1500},
    .dnldip = {1.0631, 0.27506, 407.8, 0.2758, 0, 113.54, 407.8},
    .kldip = {0.20455, -0.00036589, 0, 0, 0, 113.54, 400},
    .kvdip = {0.089772, 0.18501, 639.23, 1114700, 0, 261.43, 1000},
    .muldip = {-13.912, 797.09, 0.45308, 0, 0, 110, 310.95},
    .muvdip = {1.0871e-7, 0.78135, 70.639, 0, 0, 150, 1000},
    .sigdip = {0.051359, 1.2532, 0, 0, 0, 113.54, 407.8},
    .henry = {0, 0}};

}  // namespace

// The data argument is the file's own table, found through the unnamed namespace above.
purecomps::ibutane::ibutane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
