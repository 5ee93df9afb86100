// Data of CaO2H2: 2 Barin-type sets of the solid.
#include "orvan/components/purecomps/CaO2H2.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 74.09,
    .sets = {{{298.15, 500, -1.02535e9, 1029440, -107771, -4.07, 0, 0, 1.00935e9, 0},
              {500, 700, -1.01684e9, 920034, -91587.8, -14.41, 0, 0, 2.58665e8, 0}}}};

}  // namespace

purecomps::CaO2H2::CaO2H2(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
