// Data of Fiber: Choi-Okos heat capacity and density, transport at 293.15 K.
#include "orvan/components/purecomps/Fiber.h"

#include "purecomps/MemberTable.h"

namespace {

// At 20 degrees Celsius the density is 1311.5 - 0.36589 * 20, about 1304.2 kg/m3; its quadratic
// term is zero. The viscosities are in cP, unlike the other entries, which are in SI units.
constexpr purecomps::BiochemTable data{.mw = 18.0153,
                                       .muv = 0.02,
                                       .mul = 200,
                                       .kv = 0.026,
                                       .kl = 0.6,
                                       .sigma = 0.08,
                                       .cp = {1548.8, 1.9625, -0.0059399},
                                       .rho = {1311.5, -0.36589, 0}};

}  // namespace

purecomps::Fiber::Fiber(std::string name) : ORVAN_PURECOMPS_BIOCHEM(std::move(name), data) {}
