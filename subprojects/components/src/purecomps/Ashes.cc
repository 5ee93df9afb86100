// Data of Ashes: Choi-Okos heat capacity and density, transport at 293.15 K.
#include "orvan/components/purecomps/Ashes.h"

#include "purecomps/MemberTable.h"

namespace {

// The zero third density coefficient makes the density linear in Celsius temperature: at 20
// degrees, 2423.8 - 0.28063 * 20 gives about 2418.2 kg/m3.
constexpr purecomps::BiochemTable data{.mw = 18.0153,
                                       .muv = 0.02,
                                       .mul = 10,
                                       .kv = 0.026,
                                       .kl = 0.6,
                                       .sigma = 0.08,
                                       .cp = {1092.6, 1.8896, -0.0036817},
                                       .rho = {2423.8, -0.28063, 0}};

}  // namespace

// The macro uses its name argument once, so the moved string is not read again.
purecomps::Ashes::Ashes(std::string name) : ORVAN_PURECOMPS_BIOCHEM(std::move(name), data) {}
