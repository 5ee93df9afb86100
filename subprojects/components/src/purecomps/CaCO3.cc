// Data of CaCO3: 1 Barin-type set of the solid.
#include "orvan/components/purecomps/CaCO3.h"

#include "purecomps/MemberTable.h"

namespace {

// Only the first of four sets is written. The rest are zero-initialised, so solidSlot finds xmax 0
// and passes ParameterBkk::Zero for slots 1 to 6.
constexpr purecomps::SolidTable data{.formula = nullptr,
                                     .mw = 100.087,
                                     .sets = {{{298.15, 1200, -1.24637e9, 967816, -102471, -10.357,
                                                -0.000861653, 1.23396e-7, 1.22658e9, -8.83542e9}}}};

}  // namespace

purecomps::CaCO3::CaCO3(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
