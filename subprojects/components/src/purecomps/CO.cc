// Data of CO from the component data bank.
#include "orvan/components/purecomps/CO.h"

#include "purecomps/MemberTable.h"

namespace {

// Because formula is set, molarMass parses it and the zero mw is not read. sigmaForm is omitted
// and so keeps its default, reduced106: the tension falls to zero where T reaches Tc, which is
// also the upper limit of sigdip.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "CO",
                  .mw = 0,
                  .Tc = 132.92,
                  .Pc = 3499000,
                  .rhoc = 296.720338983051,
                  .diffvol = 0,
                  .vb = 0.0354426,
                  .dh0 = -1.1053e8,
                  .dg0 = -1.3715e8,
                  .dhvl0 = 8585000,
                  .zc = 0.299,
                  .omega = 0.0481621},
    .antoine = {45.698, -1076.6, 0, 0, -4.8814, 7.5673e-5, 2, 68.15, 132.92},
    .cpig = {29108, 8773, 3085.1, 8455.3, 1538.2, 60, 1500},
    .dnldip = {2.897, 0.27532, 132.92, 0.2813, 0, 68.15, 132.92},
    .kldip = {0.2855, -0.001784, 0, 0, 0, 68.15, 125},
    .kvdip = {0.00059882, 0.6863, 57.13, 501.92, 0, 70, 1500},
    .muldip = {-4.9735, 97.67, -1.1088, 0, 0, 68.15, 131.37},
    .muvdip = {1.1127e-6, 0.5338, 94.7, 0, 0, 68.15, 1250},
    .sigdip = {0.027959, 1.133, 0, 0, 0, 68.15, 132.92},
    .henry = {0.00099, 1300}};

}  // namespace

// With henry true the component gets ParameterHenry(0.00099, 1300); with false it gets
// ParameterHenry(0).
purecomps::CO::CO(std::string name, bool henry)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, henry) {}
