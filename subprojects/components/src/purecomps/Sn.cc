// Data of Sn: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/Sn.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 118.71,
    .sets = {{{298.15, 505.06, -7242440, 150021, -21593.6, -9.0479, 0, 0, 0, 0}}}};

}  // namespace

purecomps::Sn::Sn(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
