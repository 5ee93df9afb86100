// Data of SnO: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/SnO.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 134.709,
    .sets = {{{298.15, 1300, -3.0286e8, 440928, -50492.5, -4.58566, 0, 0, 2.42672e8, 0}}}};

}  // namespace

purecomps::SnO::SnO(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
