// Data of CaF2: 2 Barin-type sets of the solid.
#include "orvan/components/purecomps/CaF2.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 78.07,
    .sets = {{{298.15, 1424, -1.23572e9, 517017, -50661.8, -18.41, 0, 0, -1.7585e9, 1.44055e11},
              {1424, 1691, -1.28812e9, 950502, -107989, -5.23, 0, 0, 0, 0}}}};

}  // namespace

purecomps::CaF2::CaF2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
