// Data of Ni: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/Ni.h"

#include "purecomps/MemberTable.h"

namespace {

// Solid nickel as one Gibbs energy polynomial. Terms of several 1e5 cancel to a heat capacity near
// 26100 J/(kmol K) at 298.15 K, so never round a coefficient alone.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 58.69,
                                     .sets = {{{298.15, 600, -1.94e8, 3710000, -610000, 1010,
                                                -0.457, 0.000109, 1.54e10, -6.88e11}}}};

}  // namespace

purecomps::Ni::Ni(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
