// Data of carbon: 3 Barin-type sets of the solid.
#include "orvan/components/purecomps/carbon.h"

#include "purecomps/MemberTable.h"

namespace {

// Solid carbon as three Gibbs energy polynomials over adjoining temperature ranges. Each inner
// limit appears twice, as the end of one set and the start of the next, so edit both or a gap or
// overlap appears. At 800 K the first two sets agree at about -3.655e6 J/kmol.
constexpr purecomps::SolidTable data{.formula = "C",
                                     .mw = 0,
                                     .sets = {{{298.15, 800, 1.83225e7, -325711, 54046, -96.5715,
                                                0.0308291, -5.37295e-6, -1.89284e9, 1.01066e11},
                                               {800, 2000, -6526610, 84137.7, -11137.2, -9.2371,
                                                0.00147556, -1.24974e-7, 2.00899e8, 4.8348e10},
                                               {2000, 3000, -1.5265e7, 176586, -24487.3, -0.170835,
                                                3.38625e-6, -7.62883e-10, 6.48859e8, 3.98572e11}}}};

}  // namespace

purecomps::carbon::carbon(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
