// Data of phenol from the component data bank.
#include "orvan/components/purecomps/phenol.h"

#include "purecomps/MemberTable.h"

namespace {

// The sixth antoine coefficient needs its exponent 6: 6.7603e-18 * 694.25^6 is about 0.76,
// bringing the fit to 6.06e6 Pa at Tc against Pc = 6.13e6. The sign of -507 in cpig drops out,
// because DIPPR form 107 squares an expression that is odd in it.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C6H5OH",
                  .mw = 0,
                  .Tc = 694.25,
                  .Pc = 6130000,
                  .rhoc = 410.973799126638,
                  .diffvol = 0,
                  .vb = 0.101609,
                  .dh0 = -9.6399e7,
                  .dg0 = -3.2637e7,
                  .dhvl0 = 7.306e7,
                  .zc = 0.243,
                  .omega = 0.44346},
    .antoine = {95.444, -10113, 0, 0, -10.09, 6.7603e-18, 6, 314.06, 694.25},
    .cpig = {43400, 244500, 1152, 151200, -507, 100, 1500},
    .dnldip = {1.3798, 0.31598, 694.25, 0.32768, 0, 314.06, 694.25},
    .kldip = {0.18831, -0.0001, 0, 0, 0, 314.06, 454.99},
    .kvdip = {0.038846, 0.2392, 985.81, 937170, 0, 454.99, 1000},
    .muldip = {-117.27, 7972.6, 15.044, 0, 0, 313.35, 454.99},
    .muvdip = {1.0094e-7, 0.799, 103.1, 0, 0, 314.06, 1000},
    .sigdip = {0.0745, 1.0767, 0, 0, 0, 314.06, 694.25},
    .henry = {0, 0}};

}  // namespace

// The table is chosen at compile time; the name is the one thing that varies between instances.
purecomps::phenol::phenol(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
