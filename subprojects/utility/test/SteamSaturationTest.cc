#include <gtest/gtest.h>

#include "orvan/utility/SteamSaturation.h"

namespace {

struct SteamCase {
  double argument, expected, tolerance;
};

TEST(SteamSaturation, Temperature) {
  const SteamCase cases[] = {
      {101325.0, 373.29, 0.01},  // normal boiling point of the fit
      {2.2055e7, 648.68, 0.01},  // the formula still applies at the critical pressure
      {3e7, 647.096, 0.0},       // above it: the critical temperature exactly
  };
  for (const SteamCase& c : cases)
    EXPECT_NEAR(steamSaturatedLiquidTemperature(c.argument), c.expected, c.tolerance) << c.argument;
}

TEST(SteamSaturation, PressureAboveCritical) {
  EXPECT_EQ(steamSaturatedLiquidPressure(700.0), 2.2055e7);
}

struct SaturationPoint {
  double T, P;
};

// Both fits against steam-table saturation points (IAPWS-IF97): 0.5 % in pressure,
// 0.25 K in temperature.
TEST(SteamSaturation, AgreesWithSteamTables) {
  const SaturationPoint points[] = {{300.0, 3536.8}, {373.15, 101418.0}, {453.03, 1.0e6}};
  for (const SaturationPoint& p : points) {
    EXPECT_NEAR(steamSaturatedLiquidPressure(p.T), p.P, 0.005 * p.P) << p.T;
    EXPECT_NEAR(steamSaturatedLiquidTemperature(p.P), p.T, 0.25) << p.P;
  }
}

}  // namespace
