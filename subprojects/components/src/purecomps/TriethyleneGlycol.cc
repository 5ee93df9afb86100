// Data of TriethyleneGlycol from the component data bank.
#include "orvan/components/purecomps/TriethyleneGlycol.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of triethylene glycol, passed to the base at construction. Surface tension
// is a plain polynomial in temperature, so .sigmaForm and .sigdip must change together: 0.067901 -
// 0.020385 - 0.002098 gives 0.0454 N/m at 293.15 K. The named fields must keep the order in which
// the struct declares them, or the initialiser does not compile.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 150.175,
                  .Tc = 769.5,
                  .Pc = 3320000,
                  .rhoc = 338.995485327314,
                  .diffvol = 0,
                  .vb = 0.166554,
                  .dh0 = -7.251e8,
                  .dg0 = -4.86e8,
                  .dhvl0 = 1.2127e8,
                  .zc = 0.23,
                  .omega = 0.755952},
    .antoine = {152.48, -16449, 0, 0, -17.67, 6.4481e-18, 6, 265.95, 769.5},
    .cpig = {90400, 420200, 1262.8, 277050, 531.1, 300, 1500},
    .dnldip = {0.59672, 0.26217, 769.5, 0.24631, 0, 265.95, 769.5},
    .kldip = {0.10753, 0.00050392, -7.2763e-7, 0, 0, 265.95, 561.5},
    .kvdip = {1.8738e-5, 1.238, 476.73, 0, 0, 269.26, 1000},
    .muldip = {-102.65, 7820.8, 12.841, 0, 0, 273.15, 666.48},
    .muvdip = {5.4291e-8, 0.86024, 65.92, 0, 0, 265.95, 1000},
    .sigdip = {0.067901, -6.9536e-5, -2.4419e-8, 0, 0, 293.15, 548.15},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// The table has static storage, so it outlives the constructor call; henry is fixed at false.
purecomps::TriethyleneGlycol::TriethyleneGlycol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
