// n-butane with a trace of propane at 1 atm on the ideal two-fluid stream, as in the last
// stripping stage of a long distillation column: its two phases exist only within about
// 1e-6 K of its bubble point, and the split sum's slope in alfa is the trace's. PH flashes
// from below the liquid's enthalpy to above the vapour's, each from the state of the flash
// before it, converge; the vapour fraction never falls as H rises, the temperature stays
// within 1e-5 K of the bubble point across the latent heat, and each flash ends where a
// fresh stream ends to its tolerance (1e-4 K, a vapour fraction within 1e-6).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

class TraceStage : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::propane("C3H8"), new purecomps::butane("NC4H10")});
  }
  orvantesting::ScopedComponents scoped_;
};

double vapourFraction(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.phases()[0]).fraction.toDouble();
}

void flashPh(Stream& s, double H) {
  total(s).H = Value(H, "J/kmol");
  s.flashoption = std::string("PH");
  s.go(Calculatable::sequential, 0);
}

}  // namespace

TEST_F(TraceStage, PhAcrossTheLatentHeatRunsOnAndEqualsFreshStreams) {
  const double P = 101325.0;
  const std::vector<double> z = {1e-8, 1.0 - 1e-8};
  auto at = [&](double T) {
    auto s = teststreams::createStream<Stream>("StreamIdealLiquidVapor", Defaults("S", "trace"));
    setFeed(*s, P, T, 0.001, z);
    s->go(Calculatable::sequential, 0);
    return s;
  };
  auto liquid = at(260.0);
  auto vapour = at(290.0);
  ASSERT_TRUE(liquid->errors.value.empty() && vapour->errors.value.empty());
  const double hL = total(*liquid).H.toDouble(), hV = total(*vapour).H.toDouble();
  auto repeated = at(260.0);
  int failed = 0, fell = 0, offFresh = 0, twoPhase = 0;
  double last = -1.0, lowest = 1e9, highest = 0.0;
  const int n = 120;
  for (int k = -10; k <= n + 10; ++k) {
    SCOPED_TRACE(k);
    const double H = hL + (hV - hL) * (0.05 + 0.9 * k / n);
    flashPh(*repeated, H);
    if (!repeated->errors.value.empty()) {
      ++failed;
      continue;
    }
    const double a = vapourFraction(*repeated);
    if (a < last - 1e-12) ++fell;
    last = a;
    auto fresh = at(270.0);
    flashPh(*fresh, H);
    if (!fresh->errors.value.empty() ||
        std::fabs(fresh->T.toDouble() - repeated->T.toDouble()) > 1e-4 ||
        std::fabs(vapourFraction(*fresh) - a) > 1e-6)
      ++offFresh;
    if (a > 0.0 && a < 1.0) {
      ++twoPhase;
      lowest = std::min(lowest, repeated->T.toDouble());
      highest = std::max(highest, repeated->T.toDouble());
    }
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(fell, 0);
  EXPECT_EQ(offFresh, 0);
  EXPECT_GE(twoPhase, 100);
  EXPECT_LT(highest - lowest, 1e-5);
}
