// Data of silica: Barin-type sets of the liquid and of 3 solid ranges.
#include "orvan/components/purecomps/silica.h"

#include "purecomps/MemberTable.h"

namespace {

// The numbers of a set follow the ParameterBkk constructor: xmin, xmax, then A to H. Neighbouring
// solid ranges share their ends exactly (847, 1079), as GroupBkk demands. The liquid has cp = -C =
// 85772, as D to H are 0.
constexpr purecomps::BkkTable data{
    .mw = 60.0843,
    .liquid = {1996, 3000, -9.5287e8, 788885, -85772, 0, 0, 0, 0, 0},
    .solid = {{{298.15, 847, -9.18904e8, 223641, 2920.44, -121.392, 0.0525155, -1.37295e-5,
                1.19536e8, -6.4136e9},
               {847, 1079, -9.29429e8, 583836, -58910.7, -5.0208, 0, 0, 0, 0},
               {1079, 1996, -9.41003e8, 683914, -72620.1, -0.739533, 1.4504e-5, -1.12888e-9,
                2.04213e9, 3.05299e9}}}};

}  // namespace

purecomps::silica::silica(std::string name) : ORVAN_PURECOMPS_BKK(std::move(name), data) {}
