// Data of FeCl2: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/FeCl2.h"

#include "purecomps/MemberTable.h"

namespace {

// A single set covers 298.15 to 950. Further ranges would go directly after it, since solidSlot
// stops at the first set whose xmax is zero.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 126.752,
                                     .sets = {{{298.15, 950, -3.66483e8, 651796, -76619.5, -7.27718,
                                                0.000575504, 0, 1.77291e8, 0}}}};

}  // namespace

purecomps::FeCl2::FeCl2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
