// RT flashes of the one-phase streams whose density is an unknown of the flash (the cubic
// liquids, IAPWS-95 water and steam): given the molar volume of a PT state and started at
// half or twice its pressure, the flash comes back to that pressure (within 1e-6) with the
// volume asked for, every residual within the flash's tolerance at the state it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::largestResidual;
using teststreams::messages;
using teststreams::pt;
using teststreams::total;

namespace {

struct Case {
  const char* type;
  double P, T;
};

// PT at (P, T), then RT on its volume from half and from twice P.
void comesBack(const Case& c, const std::vector<double>& z) {
  SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.P) + " Pa " + std::to_string(c.T) +
               " K");
  auto s = pt(c.type, c.P, c.T, z);
  ASSERT_EQ(messages(*s), "");
  const double v = total(*s).v.toDouble();
  for (const double away : {0.5, 2.0}) {
    SCOPED_TRACE("from " + std::to_string(away) + " P");
    auto f = from(c.type, "RT", *s, away * c.P, c.T, z);
    EXPECT_EQ(messages(*f), "");
    EXPECT_NEAR(f->P.toDouble() / c.P, 1.0, 1e-6);
    EXPECT_NEAR(total(*f).v.toDouble() / v, 1.0, 1e-8);
    EXPECT_LT(largestResidual(*f), 1e-8);
  }
}

class RtDensity : public teststreams::WithKernelComponents {};

class RtWater : public testing::Test {
protected:
  void SetUp() override { orvantesting::ScopedComponents::install({new purecomps::water("H2O")}); }
  orvantesting::ScopedComponents scoped_;
};

}  // namespace

// A water-rich liquid of the kernel's components. The liquid's density unknown starts from
// a root, not a correlation's density, from which the Newton step takes the pressure to
// nothing ("objective function insensitive (plateau)" at 0.06 Pa from 5 bar).
TEST_F(RtDensity, CubicLiquidsComeBackToTheirPressure) {
  const std::vector<double> wet = {0.05, 0.03, 0.9, 0.01, 0.01};
  for (const char* type : {"StreamPengRobinsonLiquid", "StreamKwongRedlichSoaveLiquid"})
    for (const Case& c : {Case{type, 10e5, 290.0}, Case{type, 200e5, 380.0}}) comesBack(c, wet);
}

// Water: the liquid's RT at 300 K and 1 bar the same. Steam at 5000 Pa comes back to the
// volume specified: a density moved onto its root at the solver's pressure after the solve
// would leave it 2e-8 off, twice the flash's tolerance.
TEST_F(RtWater, WaterAndSteamComeBackToTheirPressure) {
  for (const Case& c :
       {Case{"StreamIapwsLiquid", 1e5, 300.0}, Case{"StreamIapwsLiquid", 20e5, 450.0},
        Case{"StreamIapwsVapor", 5000.0, 450.0}, Case{"StreamIapwsVapor", 5000.0, 640.0}})
    comesBack(c, {1.0});
}
