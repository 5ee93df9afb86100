// Data of DiethyleneGlycol from the component data bank.
#include "orvan/components/purecomps/DiethyleneGlycol.h"

#include "purecomps/MemberTable.h"

namespace {

// The null formula selects the literal mw; rhoc is that mass divided by 0.312 and has to be kept
// in step by hand. sigdip holds polynomial coefficients in T, hence the explicit sigmaForm: at 300
// K, 0.06761 - 4.62e-5 * 300 - 6.46e-8 * 90000 gives about 0.0479 N/m.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 106.122,
                  .Tc = 744.6,
                  .Pc = 4600000,
                  .rhoc = 340.134615384615,
                  .diffvol = 0,
                  .vb = 0.114015,
                  .dh0 = -5.464e8,
                  .dg0 = -3.84e8,
                  .dhvl0 = 1.0829e8,
                  .zc = 0.232,
                  .omega = 0.622105},
    .antoine = {142.45, -15050, 0, 0, -16.318, 5.9506e-18, 6, 262.7, 744.6},
    .cpig = {87900, 271300, 1396.3, 170350, -624.04, 200, 1500},
    .dnldip = {0.83692, 0.26112, 744.6, 0.2422, 0, 262.7, 744.6},
    .kldip = {0.064277, 0.00078259, -1.0562e-6, 0, 0, 262.7, 517.95},
    .kvdip = {2039.5, 0.90063, 1.2238e10, 0, 0, 517.95, 1000},
    .muldip = {-125.3, 8891, 16.143, 0, 0, 262.7, 517.95},
    .muvdip = {6.7384e-8, 0.8489, 71.139, 0, 0, 262.7, 1000},
    .sigdip = {0.06761, -4.62e-5, -6.46e-8, 0, 0, 293.15, 518.15},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// No Henry data is requested, so the component receives ParameterHenry(0).
purecomps::DiethyleneGlycol::DiethyleneGlycol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
