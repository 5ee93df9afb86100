// Data of Carbohydrate: Choi-Okos heat capacity and density, transport at 293.15 K.
#include "orvan/components/purecomps/Carbohydrate.h"

#include "purecomps/MemberTable.h"

namespace {

// Heat capacity is quadratic in Celsius temperature: at 20 degrees, 1548.8 + 1.9625 * 20 -
// 0.0059399 * 400 gives about 1585.7 J/(kg*K). Density is linear, as its third coefficient is
// zero.
constexpr purecomps::BiochemTable data{.mw = 18.0153,
                                       .muv = 0.02,
                                       .mul = 1000,
                                       .kv = 0.026,
                                       .kl = 0.6,
                                       .sigma = 0.08,
                                       .cp = {1548.8, 1.9625, -0.0059399},
                                       .rho = {1599.1, -0.31046, 0}};

}  // namespace

// The macro wraps each table number in a Value with its unit.
purecomps::Carbohydrate::Carbohydrate(std::string name)
    : ORVAN_PURECOMPS_BIOCHEM(std::move(name), data) {}
