// Data of squalane from the component data bank.
#include "orvan/components/purecomps/squalane.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = "C30H62",
                  .mw = 0,
                  .Tc = 863,
                  .Pc = 868000,
                  .rhoc = 257.818292682927,
                  .diffvol = 0,
                  .vb = 0.839925,
                  .dh0 = -6.933e8,
                  .dg0 = 1.868e8,
                  .dhvl0 = 1.3274e8,
                  .zc = 0.198,
                  .omega = 0.915303},
    .antoine = {195.72, -22404, 0, 0, -23.359, 4.4305e-18, 6, 235.15, 863},
    .cpig = {525020, 1621900, 1748.6, 1156300, 791.91, 300, 1500},
    .dnldip = {0.15996, 0.26223, 863, 0.38604, 0, 235.15, 863},
    .kldip = {0.11958, -0.00010047, 0, 0, 0, 235.15, 720},
    .kvdip = {7.2967e-5, 1.0452, 857.16, 0, 0, 720, 1000},
    .muldip = {-456.26, 22186, 66.649, -1.8879e-10, 4, 235.15, 720},
    .muvdip = {2.2135e-7, 0.54357, 144.33, 0, 0, 235.15, 1000},
    .sigdip = {0.057789, 1.6331, 0, 0, 0, 235.15, 863},
    .henry = {0, 0}};

}  // namespace

// The string is taken by value and moved on, so a temporary name costs no copy here.
purecomps::squalane::squalane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
