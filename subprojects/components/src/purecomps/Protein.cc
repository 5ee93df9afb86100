// Data of Protein: Choi-Okos heat capacity and density, transport at 293.15 K.
#include "orvan/components/purecomps/Protein.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of protein, with single values for transport and polynomials for heat
// capacity and density. The Choi-Okos polynomials take degrees Celsius, not kelvin: at 20 they
// give about 2032 J/(kg K) and 1319.5 kg/m3.
constexpr purecomps::BiochemTable data{.mw = 18.0153,
                                       .muv = 0.02,
                                       .mul = 100,
                                       .kv = 0.026,
                                       .kl = 0.6,
                                       .sigma = 0.08,
                                       .cp = {2008.2, 1.2089, -0.0013129},
                                       .rho = {1329.9, -0.51814, 0}};

}  // namespace

purecomps::Protein::Protein(std::string name) : ORVAN_PURECOMPS_BIOCHEM(std::move(name), data) {}
