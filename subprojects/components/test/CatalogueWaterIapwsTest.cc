// Water from the catalogue against the saturation states of the reference equation of
// state for water, at 300 K, 373.15 K and 500 K.
//
// Tolerances are what the correlations claim along the saturation line: the vapour-pressure
// fit 0.2 %, the liquid-density correlation 0.3 %. The enthalpy of vaporisation is the
// Clapeyron equation with an ideal-gas vapour volume, so it is compared with the reference
// value scaled by (ideal-gas vapour volume - liquid volume) / (real vapour volume - liquid
// volume): what remains is the slope of the vapour-pressure fit, good to 0.3 %. Unscaled it
// agrees to 0.5 % only where the vapour is nearly ideal (300 K); at 500 K, where saturated
// steam has a compressibility factor of 0.87, it lies 16 % high.
#include <gtest/gtest.h>

#include "orvan/components/purecomps/water.h"
#include "orvan/value/Value.h"

namespace {

struct Saturation {
  double T;     // K
  double p;     // Pa
  double rhoL;  // kg/m3, saturated liquid
  double rhoV;  // kg/m3, saturated vapour
  double dhv;   // J/kg
};

// IAPWS-95 saturation values computed from the formulation's coefficients.
constexpr Saturation reference[] = {
    {300.0, 3536.80675227, 996.513027468, 0.0255896736829, 2437289.24124},
    {373.15, 101417.99666, 958.349051605, 0.598169791926, 2256403.72153},
    {500.0, 2639195.87176, 831.313449585, 13.1989065101, 1827047.84497},
};

TEST(CatalogueWaterIapws, SaturationStates) {
  const purecomps::water w("H2O");
  const double mw = w.MW().toDouble();
  const double R = 8314.4;  // J/(kmol K), the catalogue's gas constant
  for (const Saturation& s : reference) {
    SCOPED_TRACE(s.T);
    const Value T(s.T, "K");
    const Value ps = w.psat(T, nullptr, nullptr);
    const double p = ps.toDouble();
    const double rhoL = w.rhol(T, ps, nullptr).toDouble() * mw;  // kg/m3
    const double dhv = w.dhvl(T, nullptr).toDouble() / mw;       // J/kg
    EXPECT_NEAR(p, s.p, 0.002 * s.p);
    EXPECT_NEAR(rhoL, s.rhoL, 0.003 * s.rhoL);

    const double vIdeal = R * s.T / (mw * p), vL = 1 / s.rhoL, vV = 1 / s.rhoV;
    const double idealScaled = s.dhv * (vIdeal - vL) / (vV - vL);
    EXPECT_NEAR(dhv, idealScaled, 0.003 * idealScaled);
    // The ideal-gas vapour can only overstate the heat.
    EXPECT_GT(dhv, s.dhv * 0.998);
  }
  // Where the vapour is nearly ideal the heat needs no scaling.
  const double dhv300 = w.dhvl(Value(300.0, "K"), nullptr).toDouble() / mw;
  EXPECT_NEAR(dhv300, reference[0].dhv, 0.005 * reference[0].dhv);
}

}  // namespace
