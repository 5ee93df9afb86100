// Data of NiF2: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/NiF2.h"

#include "purecomps/MemberTable.h"

namespace {

// Solid nickel fluoride as one Gibbs energy polynomial. The T ln T coefficient is positive, so it
// lowers the heat capacity; the other terms bring it to about 64000 J/(kmol K) at 298.15 K.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 96.6868,
                                     .sets = {{{298.15, 1600, -6.46073e8, 151955, 4391.57, -86.5291,
                                                0.0229587, -3.52084e-6, -3.79688e9, 2.53908e11}}}};

}  // namespace

purecomps::NiF2::NiF2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
