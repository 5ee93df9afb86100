// Data of ZnSO4H2O: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/ZnSO4H2O.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 179.469,
    .sets = {{{298.15, 800, -1.34343e9, 1452360, -127612, -43.5136, 0, 0, 0, 0}}}};

}  // namespace

purecomps::ZnSO4H2O::ZnSO4H2O(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
