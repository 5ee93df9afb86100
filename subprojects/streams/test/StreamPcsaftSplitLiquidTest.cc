// PC-SAFT's PH and PS of a CO2-methane liquid just below its bubble point, started 10 K
// above it. The solve's liquid passes through states under tension (its raw pressure
// negative): the start's density, estimated for the feed, puts the split's CO2-richer liquid
// there, and so can a first step 10 K down. The liquid's pressure row reads the equation's
// pressure there, so that Newton brings the liquid back onto its root.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::total;

namespace {

class PcsaftSplitLiquid : public teststreams::WithPcsaftKernel {
protected:
  static std::unique_ptr<Stream> at(const std::vector<double>& z, double P, double T) {
    auto s =
        teststreams::createStream<Stream>("StreamPcsaftLiquidVapor", Defaults("S", "split liquid"));
    teststreams::setFeed(*s, P, T, 0.001, z);
    return s;
  }
  static bool run(Stream& s) {
    std::string thrown;
    return teststreams::runFlash(s, thrown) && s.errors.value.empty();
  }
  // The feed's bubble point at P: PA 0 from 120 K; NaN where it fails.
  static double bubble(const std::vector<double>& z, double P) {
    auto s = at(z, P, 120.0);
    s->flashoption = std::string("PA");
    dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(0.0);
    return run(*s) ? s->T.toDouble() : NAN;
  }
  // Whether the PH or PS of the PT state at T comes back to it (T within 1e-4 K) from 10 K
  // above.
  static bool comesBack(const std::vector<double>& z, double P, double T, const char* mode) {
    auto state = at(z, P, T);
    if (!run(*state)) return false;
    auto s = at(z, P, T + 10.0);
    total(*s).H = total(*state).H;
    total(*s).S = total(*state).S;
    s->flashoption = std::string(mode);
    return run(*s) && std::fabs(s->T.toDouble() - T) <= 1e-4;
  }
};

// 0.3 CO2, 0.7 CH4 at 98,506.1205 Pa and 113.197747 K, 0.01 K below its bubble point: a
// liquid at packing fraction 0.4327. With the pressure bounded below (4/3 Pmin, a ninth of
// the slope) the liquid's row stayed at -1: the PH stalled at 113.1977445 K with a vapour
// fraction of 2.3e-6 and the liquid at 0.4184, the PS at 113.197735 K ("plateau").
TEST_F(PcsaftSplitLiquid, LiquidBelowItsBubblePointComesBack) {
  const std::vector<double> z{0.3, 0.7, 0.0, 0.0, 0.0};
  auto state = at(z, 98506.1205, 113.197747);
  ASSERT_TRUE(run(*state));
  EXPECT_EQ(teststreams::vapourFraction(*state), 0.0);
  for (const char* mode : {"PH", "PS"})
    EXPECT_TRUE(comesBack(z, 98506.1205, 113.197747, mode)) << mode;
}

// Around it: CO2 at 0.25, 0.3 and 0.35 of the feed at 55.6, 98.5 and 174.5 kPa, where PA 0
// finds the bubble point (5 of the 9), 0.01, 0.03, 0.1 and 0.3 K below it; each PT state's PH
// and PS from 10 K above (32 of the 40 came back with the bounded pressure).
TEST_F(PcsaftSplitLiquid, RegionBelowTheBubblePoint) {
  int bubbles = 0, states = 0, back = 0;
  for (double co2 : {0.25, 0.3, 0.35})
    for (double P : {55602.896, 98506.1205, 174513.496}) {
      const std::vector<double> z{co2, 1.0 - co2, 0.0, 0.0, 0.0};
      const double Tb = bubble(z, P);
      if (!std::isfinite(Tb)) continue;
      ++bubbles;
      for (double below : {0.01, 0.03, 0.1, 0.3}) {
        auto state = at(z, P, Tb - below);
        if (!run(*state)) continue;
        ++states;
        for (const char* mode : {"PH", "PS"})
          if (comesBack(z, P, Tb - below, mode)) ++back;
      }
    }
  EXPECT_EQ(bubbles, 5);
  EXPECT_EQ(states, 20);
  EXPECT_EQ(back, 40);
}

}  // namespace
