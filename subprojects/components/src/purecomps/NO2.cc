// Data of NO2 from the component data bank.
#include "orvan/components/purecomps/NO2.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = "NO2",
                  .mw = 0,
                  .Tc = 431.15,
                  .Pc = 1.01325e7,
                  .rhoc = 557.710025457631,
                  .diffvol = 0,
                  .vb = 0.0317811,
                  .dh0 = 3.318e7,
                  .dg0 = 5.1328e7,
                  .dhvl0 = 3.8116e7,
                  .zc = 0.233,
                  .omega = 0.851088},
    .antoine = {42.779, -4431.7, 0, 0, -2.997, 9.7289e-6, 2, 261.9, 431.15},
    .cpig = {33261, 24919, 1112.2, 9253.4, 559.2, 50, 1500},
    .dnldip = {3.4069, 0.28287, 431.15, 0.23882, 0, 261.9, 431.15},
    .kldip = {0.321, -0.0006, 0, 0, 0, 270, 290},
    .kvdip = {0.070851, -0.2143, -1258, 429500, 0, 420, 1000},
    .muldip = {-367.49, 11877, 58.015, -0.00012066, 2, 261.9, 400},
    .muvdip = {6.13e-8, 0.9222, -284.9, 74400, 0, 300, 1000},
    .sigdip = {0.081105, 0.95522, 0, 0, 0, 261.9, 431.15},
    .henry = {0, 0}};

}  // namespace

// Passes henry through as given; no default is chosen here.
purecomps::NO2::NO2(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
