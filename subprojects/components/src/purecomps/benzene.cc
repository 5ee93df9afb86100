// Data of benzene from the component data bank.
#include "orvan/components/purecomps/benzene.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = "C6H6",
                  .mw = 0,
                  .Tc = 562.05,
                  .Pc = 4895000,
                  .rhoc = 305.13125,
                  .diffvol = 0,
                  .vb = 0.0958294,
                  .dh0 = 8.288e7,
                  .dg0 = 1.296e8,
                  .dhvl0 = 4.5346e7,
                  .zc = 0.268,
                  .omega = 0.2103},
    .antoine = {83.107, -6486.2, 0, 0, -9.2194, 6.9844e-6, 2, 278.68, 562.05},
    .cpig = {44767, 230850, 1479.2, 168360, 677.66, 200, 1500},
    .dnldip = {1.0259, 0.26666, 562.05, 0.28394, 0, 278.68, 562.05},
    .kldip = {0.23444, -0.00030572, 0, 0, 0, 278.68, 413.1},
    .kvdip = {1.652e-5, 1.3117, 491, 0, 0, 339.15, 1000},
    .muldip = {7.5117, 294.68, -2.794, 0, 0, 278.68, 545},
    .muvdip = {3.134e-8, 0.9676, 7.9, 0, 0, 278.68, 1000},
    .sigdip = {0.071815, 1.2362, 0, 0, 0, 278.68, 562.05},
    .henry = {0, 0}};

}  // namespace

// The name is moved on, and henry is fixed at false.
purecomps::benzene::benzene(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
