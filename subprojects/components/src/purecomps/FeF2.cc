// Data of FeF2: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/FeF2.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 93.8438,
    .sets = {{{298.15, 1373, -7.28149e8, 578462, -62955.8, -19.8288, 0.00425834, -4.77325e-7,
               3.91277e8, -1.88227e10}}}};

}  // namespace

purecomps::FeF2::FeF2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
