// Data of NaF: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/NaF.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 41.9882,
    .sets = {{{298.15, 1269, -5.92959e8, 462170, -53623, 3.68786, -0.00229858, -5.65189e-10,
               2.76897e8, -1.91055e9}}}};

}  // namespace

purecomps::NaF::NaF(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
