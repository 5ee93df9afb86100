// Data of EthyleneGlycol from the component data bank.
#include "orvan/components/purecomps/EthyleneGlycol.h"

#include "purecomps/MemberTable.h"

namespace {

// The liquid conductivity and viscosity sets end at 470.45 K, where the vapour conductivity set
// begins. The surface tension is a polynomial in T, and dropping sigmaForm would have it read as a
// function of T/Tc. At 300 K its first two terms give 0.074516 - 8.9e-5 * 300, about 0.0478 N/m.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 62.0684,
                  .Tc = 720,
                  .Pc = 8200000,
                  .rhoc = 324.965445026178,
                  .diffvol = 0,
                  .vb = 0.0638792,
                  .dh0 = -3.922e8,
                  .dg0 = -3.018e8,
                  .dhvl0 = 8.3518e7,
                  .zc = 0.262,
                  .omega = 0.506776},
    .antoine = {84.09, -10411, 0, 0, -8.1976, 1.6536e-18, 6, 260.15, 720},
    .cpig = {63012, 145840, 1673, 97296, 773.65, 300, 1500},
    .dnldip = {1.315, 0.25125, 720, 0.21868, 0, 260.15, 720},
    .kldip = {0.088067, 0.00094712, -1.3114e-6, 0, 0, 260.15, 470.45},
    .kvdip = {-8145800, -0.30502, 1.8325e9, -1.1842e13, 0, 470.45, 1000},
    .muldip = {-102.98, 7505.7, 12.942, 0, 0, 260.15, 470.45},
    .muvdip = {8.6706e-8, 0.83923, 75.512, 0, 0, 260.15, 1000},
    .sigdip = {0.074516, -8.9e-5, -3.9465e-17, 0, 0, 260.15, 470.45},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// The constant false asks henrySet for no solubility data, which matches the zero pair.
purecomps::EthyleneGlycol::EthyleneGlycol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
