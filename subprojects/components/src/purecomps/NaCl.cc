// Data of NaCl: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/NaCl.h"

#include "purecomps/MemberTable.h"

namespace {

// Solid sodium chloride as one Gibbs energy polynomial. Its second derivative fixes the heat
// capacity, about 50500 J/(kmol K) at 298.15 K, a quick check after any edit.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 58.4425,
                                     .sets = {{{298.15, 1073.95, -4.26685e8, 421319, -48630.6,
                                                -7.24669, 0.00213987, -1.22859e-6, 7.54729e7, 0}}}};

}  // namespace

purecomps::NaCl::NaCl(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
