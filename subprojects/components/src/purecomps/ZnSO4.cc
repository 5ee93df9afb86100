// Data of ZnSO4: 2 Barin-type sets of the solid.
#include "orvan/components/purecomps/ZnSO4.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 161.454,
    .sets = {{{298.15, 1015, -1.00895e9, 907600, -76358, -38.0744, 0, 0, 0, 0},
              {1015, 1500, -1.01921e9, 1355520, -145185, 0, 0, 0, 0, 0}}}};

}  // namespace

purecomps::ZnSO4::ZnSO4(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
