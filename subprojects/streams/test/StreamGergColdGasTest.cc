// A GERG-2004 gas far from any split: CO2/CH4 40/60 at 200 K and 1 to 2.2 kPa. The flash's
// Newton solve ends on the vapour; the judge installs the one-phase split there and its
// Newton polish starts where the K-values of the components the feed lacks are off their
// rows (sum of squares 69.1): the line search takes about 1e-4 of each Newton step and the
// sum falls by about as much (to 65.5 over 500 iterations, some 5,950 evaluations), so the
// polish ran to the iteration limit before a substitution found the vapour. It ends as no
// headway within the solver's window, and the flash's answer is the same vapour in every
// mode. The work is read from the stream's solver's meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/SolverNleRecipes.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::total;

namespace {

class GergColdGas : public testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::gerg); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::gerg); }
  orvantesting::ScopedComponents scoped_;

  // CH4 0.6, CO2 0.4 in GERG-2004's order.
  static std::unique_ptr<Stream> gas(double P, double T) {
    auto s = teststreams::createStream<Stream>("StreamGerg2004LiquidVapor", Defaults("S", "cold"));
    std::vector<double> x(18, 0.0);
    x[0] = 0.6, x[2] = 0.4;
    teststreams::setFeed(*s, P, T, 0.001, x);
    return s;
  }
};

const double pressures[] = {1000.0, 1500.0, 2200.0};

// The stream's flash in PT, and PH, PS and RT on that state from fresh streams (PH and PS
// started 100 K below and above, RT from half and twice the pressure): the vapour at 200 K,
// right by the flash's own residuals.
TEST_F(GergColdGas, EveryModeEndsOnTheVapour) {
  struct Start {
    const char* mode;
    double T0, P0;  // the start, P0 relative to the state's pressure
  };
  const Start starts[] = {{"PH", 100.0, 1.0}, {"PH", 300.0, 1.0}, {"PS", 100.0, 1.0},
                          {"PS", 300.0, 1.0}, {"RT", 200.0, 0.5}, {"RT", 200.0, 2.0}};
  int right = 0, flashes = 0;
  long long most = 0;
  // The work of one flash of the stream: its solver's evaluations.
  auto work = [](Stream& s, std::string& thrown, bool& finished) {
    const long long before = s.solver()->meteredEvaluations();
    finished = teststreams::runFlash(s, thrown);
    return s.solver()->meteredEvaluations() - before;
  };
  for (const double P : pressures) {
    auto s = gas(P, 200.0);
    std::string thrown;
    bool finished = false;
    const long long pt = work(*s, thrown, finished);
    ASSERT_TRUE(finished) << thrown;
    most = std::max(most, pt);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_EQ(teststreams::vapourFraction(*s), 1.0);
    for (const Start& start : starts) {
      SCOPED_TRACE(testing::Message() << P << " Pa, " << start.mode << " from " << start.T0
                                      << " K, " << start.P0 << " P");
      auto r = gas(start.P0 * P, start.T0);
      total(*r).H = total(*s).H;
      total(*r).S = total(*s).S;
      total(*r).v = total(*s).v;
      r->flashoption = std::string(start.mode);
      ++flashes;
      const long long used = work(*r, thrown, finished);
      ASSERT_TRUE(finished) << thrown;
      most = std::max(most, used);
      EXPECT_TRUE(r->errors.value.empty()) << teststreams::messages(*r);
      EXPECT_NEAR(r->T.toDouble(), 200.0, 1e-4);
      EXPECT_NEAR(r->P.toDouble() / P, 1.0, 1e-6);
      EXPECT_EQ(teststreams::vapourFraction(*r), 1.0);
      EXPECT_LT(teststreams::largestResidual(*r), teststreams::flashTolerance(*r));
      if (r->errors.value.empty() && std::fabs(r->T.toDouble() - 200.0) <= 1e-4 &&
          teststreams::vapourFraction(*r) == 1.0)
        ++right;
    }
  }
  EXPECT_EQ(flashes, 18);
  EXPECT_EQ(right, 18);
  // 138 to 178 evaluations a flash; 5,678 to 6,478 where the polish ran to its limit.
  EXPECT_LE(most, 400);
}

}  // namespace
