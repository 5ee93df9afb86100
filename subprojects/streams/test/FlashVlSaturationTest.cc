// Pure water in the ideal two-fluid stream near its own vapour pressure (the component's
// kvli): on either side of it the state is one phase with a vapour fraction of exactly 1
// or 0, and PH and PS on that state's enthalpy and entropy come back to its temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

std::unique_ptr<StreamVlT> idealWater() {
  return teststreams::createStream<StreamVlT>("StreamIdealLiquidVapor", Defaults("W", "water"));
}

class PureWater : public testing::Test {
protected:
  void SetUp() override { orvantesting::ScopedComponents::install({new purecomps::water("H2O")}); }
  orvantesting::ScopedComponents scoped_;

  static double psat(double T) { return teststreams::idealK(1.0, T)[0]; }
};

// (T, P / psat(T)): at 0.999 of 930 kPa at 450 K and of 6.1 MPa at 550 K the stream was
// liquid, and PH from the vapour's enthalpy ended 2.9 K and 7.2 K low inside the split.
// PH and PS start 5 K further from the vapour pressure on the same side and come back; from
// the other side they come back or fail, never with another state as a success.
TEST_F(PureWater, OneSideOfTheVapourPressureIsOnePhaseExactly) {
  struct Case {
    double T, ratio;
  } cases[] = {{450.0, 0.999},   {550.0, 0.999},   {450.0, 1.001}, {550.0, 1.001},
               {373.15, 0.9999}, {373.15, 1.0001}, {320.0, 0.99},  {600.0, 1.1}};
  for (const Case& c : cases) {
    const double P = c.ratio * psat(c.T);
    const bool vapour = c.ratio < 1.0;
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(P) + " Pa");
    auto pt = idealWater();
    ASSERT_NE(pt, nullptr);
    setFeed(*pt, P, c.T, 0.01, {1.0});
    pt->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    EXPECT_EQ(pt->Vphase->fraction.toDouble(), vapour ? 1.0 : 0.0);
    const double H = total(*pt).H.toDouble();
    const double S = total(*pt).S.toDouble();
    for (const char* mode : {"PH", "PS"}) {
      for (const double offset : {5.0, -5.0}) {
        const bool sameSide = (offset > 0.0) == vapour;
        SCOPED_TRACE(std::string(mode) + " from " + std::to_string(c.T + offset) + " K");
        auto s = idealWater();
        setFeed(*s, P, c.T + offset, 0.01, {1.0});
        if (std::string(mode) == "PH")
          total(*s).H = Value(H, "J/kmol");
        else
          total(*s).S = Value(S, "J/(kmol*K)");
        s->flashoption = std::string(mode);
        s->go(Calculatable::sequential, 0);
        if (!sameSide && !s->errors.value.empty()) continue;
        ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
        EXPECT_NEAR(s->T.toDouble(), c.T, 1e-4);
        EXPECT_EQ(s->Vphase->fraction.toDouble(), vapour ? 1.0 : 0.0);
      }
    }
  }
}

}  // namespace
