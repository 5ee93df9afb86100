// Data of CaO: Barin-type sets of the liquid and of 1 solid range.
#include "orvan/components/purecomps/CaO.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::BkkTable data{
    .mw = 56.0774,
    .liquid = {3200, 3500, -5.91802e8, 523530, -62760, 0, 0, 0, 0, 0},
    .solid = {{{298.15, 3200, -6.53568e8, 451975, -50716.1, -1.99674, -1.06792e-6, 7.65262e-11,
                5.1348e8, -7.80865e9}}}};

}  // namespace

purecomps::CaO::CaO(std::string name) : ORVAN_PURECOMPS_BKK(std::move(name), data) {}
