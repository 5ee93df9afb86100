// Data of Na2Hs: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/Na2Hs.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 266.7338,
    .sets = {{{298.15, 1800, -6.20519e8, 729490, -73529.2, -18.3951, 0.00468158, -5.91252e-7,
               3.56607e9, -2.23675e11}}}};

}  // namespace

purecomps::Na2Hs::Na2Hs(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
