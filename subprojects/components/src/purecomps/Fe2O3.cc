// Data of Fe2O3: 3 Barin-type sets of the solid.
#include "orvan/components/purecomps/Fe2O3.h"

#include "purecomps/MemberTable.h"

namespace {

// The three ranges meet at 960 and 1100, each starting at the xmax of the one before. The fourth
// set stays zero, so slots 3 to 6 become ParameterBkk::Zero.
constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 159.692,
    .sets = {{{298.15, 960, -9.284e8, 1977800, -257885, 165.486, -0.066807, 1.17025e-5, 7.66341e9,
               -3.76211e11},
              {960, 1100, -5.60979e10, 3.50241e8, -4.73068e7, 20106.4, -1.71163, 0, 1.6144e13,
               -2.51249e15},
              {1100, 1700, -3.77198e9, 2.19477e7, -3015650, 1592.01, -0.234039, 1.89475e-5,
               7.79753e11, -1.15322e14}}}};

}  // namespace

// The literal mw is passed on, since formula is null.
purecomps::Fe2O3::Fe2O3(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
