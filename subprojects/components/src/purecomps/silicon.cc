// Data of silicon: Barin-type sets of the liquid and of 1 solid range.
#include "orvan/components/purecomps/silicon.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::BkkTable data{
    .mw = 28.0855,
    .liquid = {1685, 3504.62, 4.03636e7, 156502, -27196, 0, 0, 0, 0, 0},
    .solid = {{{298.15, 1685, -8160000, 156000, -22800, -1.93, 0, 0, 1.77e8, 0}}}};

}  // namespace

purecomps::silicon::silicon(std::string name) : ORVAN_PURECOMPS_BKK(std::move(name), data) {}
