// Data of CaCl2: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/CaCl2.h"

#include "purecomps/MemberTable.h"

namespace {

// One range, 298.15 to 1045, fills slot 0. The unwritten sets are zero, and their zero xmax marks
// the end of the data for solidSlot.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 110.98,
                                     .sets = {{{298.15, 1045, -8.30846e8, 836445, -101591, 26.83,
                                                -0.01, 0, 1.30015e9, -5.72113e10}}}};

}  // namespace

purecomps::CaCl2::CaCl2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
