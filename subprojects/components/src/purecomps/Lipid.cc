// Data of Lipid: Choi-Okos heat capacity and density, transport at 293.15 K.
#include "orvan/components/purecomps/Lipid.h"

#include "purecomps/MemberTable.h"

namespace {

// The negative third cp coefficient bends the curve down slightly: at 20 degrees Celsius, 1984.2 +
// 1.4733 * 20 - 0.0048008 * 400 gives about 2011.7 J/(kg*K).
constexpr purecomps::BiochemTable data{.mw = 18.0153,
                                       .muv = 0.02,
                                       .mul = 100,
                                       .kv = 0.026,
                                       .kl = 0.6,
                                       .sigma = 0.08,
                                       .cp = {1984.2, 1.4733, -0.0048008},
                                       .rho = {925.59, -0.41757, 0}};

}  // namespace

// Passes the literal mw, with no formula lookup.
purecomps::Lipid::Lipid(std::string name) : ORVAN_PURECOMPS_BIOCHEM(std::move(name), data) {}
