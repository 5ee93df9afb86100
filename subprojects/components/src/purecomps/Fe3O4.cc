// Data of Fe3O4: Barin-type sets of the liquid and of 2 solid ranges.
#include "orvan/components/purecomps/Fe3O4.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::BkkTable data{
    .mw = 231.539,
    .liquid = {1870, 2000, -1.05728e9, 1723600, -213384, 0, 0, 0, 0, 0},
    .solid = {{{298.15, 850, -5.41947e8, -1.00156e7, 1713390, -3096.14, 1.31619, -0.000315693,
                -5.55098e10, 2.78029e12},
               {850, 1870, -9.70728e8, 527384, -50171.2, -35.9673, -6.01517e-5, 6.129e-9,
                -4.27778e10, 5.46764e9}}}};

}  // namespace

purecomps::Fe3O4::Fe3O4(std::string name) : ORVAN_PURECOMPS_BKK(std::move(name), data) {}
