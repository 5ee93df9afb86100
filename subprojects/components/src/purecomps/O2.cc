// Data of O2 from the component data bank.
#include "orvan/components/purecomps/O2.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of oxygen, handed to the base by the constructor. The liquid density fit
// collapses at its third coefficient, the critical temperature, to the first divided by the
// second: 3.9143 / 0.28772 is 13.6 kmol/m3, or about 435 kg/m3, in line with .rhoc. A change to
// .Tc therefore touches several lists too.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "O2",
                  .mw = 0,
                  .Tc = 154.58,
                  .Pc = 5043000,
                  .rhoc = 435.950953678474,
                  .diffvol = 16.6,
                  .vb = 0.0280225,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 9008000,
                  .zc = 0.288,
                  .omega = 0.0221798},
    .antoine = {51.245, -1200.2, 0, 0, -6.4361, 0.028405, 1, 54.36, 154.58},
    .cpig = {29103, 10040, 2526.5, 9356, 1153.8, 50, 1500},
    .dnldip = {3.9143, 0.28772, 154.58, 0.2924, 0, 54.35, 154.58},
    .kldip = {0.2741, -0.00138, 0, 0, 0, 60, 150},
    .kvdip = {0.00044994, 0.7456, 56.699, 0, 0, 80, 2000},
    .muldip = {-4.1476, 94.04, -1.207, 0, 0, 54.36, 150},
    .muvdip = {1.101e-6, 0.5634, 96.3, 0, 0, 54.35, 1500},
    .sigdip = {0.038066, 1.2136, 0, 0, 0, 54.35, 154.58},
    .henry = {0.0013, 1650}};

}  // namespace

// The henry choice stays with the caller and travels with the table.
purecomps::O2::O2(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
