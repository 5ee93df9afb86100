// Data of hydrogensulfide from the component data bank.
#include "orvan/components/purecomps/hydrogensulfide.h"

#include "purecomps/MemberTable.h"

namespace {

// Here the last antoine term is linear, since its exponent is 1: 0.018848 * 373.53 adds 7.04 to
// ln(pressure) at Tc. The whole fit gives about 9.0e6 Pa there, near the Pc of 8.963e6. Copying
// the exponent 2 used for many other substances would ruin it.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 34.0819,
                  .Tc = 373.53,
                  .Pc = 8962910,
                  .rhoc = 346.009137055838,
                  .diffvol = 0,
                  .vb = 0.0358604,
                  .dh0 = -2.063e7,
                  .dg0 = -3.344e7,
                  .dhvl0 = 2.5676e7,
                  .zc = 0.284,
                  .omega = 0.0941677},
    .antoine = {85.584, -3839.9, 0, 0, -11.199, 0.018848, 1, 187.68, 373.53},
    .cpig = {33288, 26086, 913.4, -17979, 949.4, 100, 1500},
    .dnldip = {2.7672, 0.27369, 373.53, 0.29015, 0, 187.68, 373.53},
    .kldip = {0.4842, -0.001184, 0, 0, 0, 193.15, 292.42},
    .kvdip = {1.381e-7, 1.8379, -352.09, 46041, 0, 212.8, 600},
    .muldip = {-10.905, 762.11, -0.11863, 0, 0, 187.68, 350},
    .muvdip = {5.86e-8, 1.0168, 372.4, -64310, 0, 250, 480},
    .sigdip = {0.074256, 1.2997, 0, 0, 0, 187.68, 373.53},
    .henry = {0, 0}};

}  // namespace

// The formula is nullptr in the table passed here, so code reading it as a string must test it
// first.
purecomps::hydrogensulfide::hydrogensulfide(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
