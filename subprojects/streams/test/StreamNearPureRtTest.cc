// Near-pure vapours of water, methanol and ethanol (the others' traces 1e-7 to 2e-4) just
// off their dew point in the NRTL liquid-vapour stream: RT given the temperature and the
// density of the PT state, started from twice its pressure, comes back to it (P within 1e-6
// relative, all vapour).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FlashSweep.h"

using Orvan::Persistency::Defaults;
using teststreams::total;

namespace {

class NearPureRt : public testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::activity); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::activity); }
  orvantesting::ScopedComponents scoped_;
};

}  // namespace

TEST_F(NearPureRt, VapourJustOffItsDewPointComesBack) {
  struct Case {
    double T, P;
    std::vector<double> z;
  } cases[] = {
      {325.38365884552809,
       13769.7221590642,
       {0.99999862598131495, 1.0889507105527716e-06, 2.8506797454426129e-07}},
      {364.16874139453392,
       261335.93517587779,
       {1.5704262605068243e-07, 0.99999828339990648, 1.5595574674325592e-06}},
      {394.91678003913529,
       450006.64308291057,
       {1.5461593006416636e-05, 0.00016442013485235777, 0.99982011827214123}},
      {338.61364907207752,
       59642.239326229814,
       {8.5912776051219509e-06, 8.8425547352903963e-05, 0.99990298317504211}},
  };
  int back = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " Pa");
    auto s = teststreams::createStream<Stream>("StreamNrtl1LiquidVapor", Defaults("S", "pt"));
    teststreams::setFeed(*s, c.P, c.T, 0.001, c.z);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty());
    ASSERT_EQ(teststreams::vapourFraction(*s), 1.0);
    auto r = teststreams::createStream<Stream>("StreamNrtl1LiquidVapor", Defaults("S", "rt"));
    teststreams::setFeed(*r, 2.0 * c.P, c.T, 0.001, c.z);
    total(*r).H = total(*s).H;
    total(*r).S = total(*s).S;
    total(*r).v = total(*s).v;
    r->flashoption = std::string("RT");
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*r, thrown)) << thrown;
    if (!r->errors.value.empty()) continue;
    EXPECT_NEAR(r->P.toDouble() / c.P, 1.0, 1e-6);
    EXPECT_EQ(teststreams::vapourFraction(*r), 1.0);
    ++back;
  }
  EXPECT_EQ(back, 4);
}
