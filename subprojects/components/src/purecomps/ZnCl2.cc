// Data of ZnCl2: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/ZnCl2.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 136.295,
    .sets = {{{298.15, 590, -4.37099e8, 615976, -67931.4, -10.5269, 0, 0, 1.27612e8, 0}}}};

}  // namespace

purecomps::ZnCl2::ZnCl2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
