// Data of NaOH: 2 Barin-type sets of the solid.
#include "orvan/components/purecomps/NaOH.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 39.9971,
    .sets = {{{298.15, 572, -4.44627e8, 620139, -73107, 59.2606, -0.0408736, 0, 0, 0},
              {572, 596, -4.37431e8, 607559, -73107, 59.2606, -0.0408736, 0, 0, 0}}}};

}  // namespace

purecomps::NaOH::NaOH(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
