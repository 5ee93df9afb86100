// Data of FeO: Barin-type sets of the liquid and of 1 solid range.
#include "orvan/components/purecomps/FeO.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::BkkTable data{
    .mw = 71.8464,
    .liquid = {1650, 3687, -2.81434e8, 531324, -68199.2, 0, 0, 0, 0, 0},
    .solid = {{{298.15, 1650, -2.8902e8, 409759, -50051.9, -5.24167, 1.33488e-5, 4.76516e-8,
                3.3104e8, -1.87064e10}}}};

}  // namespace

purecomps::FeO::FeO(std::string name) : ORVAN_PURECOMPS_BKK(std::move(name), data) {}
