// Data of Na2SO4: 4 Barin-type sets of the solid.
#include "orvan/components/purecomps/Na2SO4.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::SolidTable data{
    .formula = nullptr,
    .mw = 142.043,
    .sets = {{{298.15, 458, -1.41658e9, 873751, -60220.3, -136.807, 0.0255882, 0, 0, 0},
              {458, 514, -1.43012e9, 1159800, -107626, -60.9605, 0.00284322, -3.7791e-7, 9.03874e8,
               -2.60576e10},
              {514, 700, -1.4214e9, 1304410, -135042, -31.6376, 0, 0, -4.18282e8, 0},
              {700, 1157, -2.07422e9, 7524180, -1040150, 670.752, -0.145082, 1.65772e-5, 1.24041e11,
               -1.30296e13}}}};

}  // namespace

purecomps::Na2SO4::Na2SO4(std::string name) : ORVAN_PURECOMPS_SOLID(std::move(name), data) {}
