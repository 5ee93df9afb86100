// PC-SAFT CO2/CH4 70/30 splits at 1 MPa and 200 K at the vapour fraction 0.3320193. Along
// the pressure the split at that fraction has the same entropy again at 0.0206926 Pa and
// 75.57776 K: a gas of 9.6 % CO2 beside nearly pure liquid CO2, each phase stable. There a
// unit of the liquid density's last digit moves its raw pressure by 1.2e-5 of P, and an
// entropy row read through K-values that take Z at that pressure stays 1e-5 off: no root the
// SA's check can close in on. Its SA is refused, naming both states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "SaBack.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const type = "StreamPcsaftLiquidVapor";
const std::vector<double> z{0.7, 0.3, 0.0, 0.0, 0.0};

class PcsaftSaLowState : public teststreams::WithPcsaftKernel {
protected:
  // SA at the entropy and vapour fraction of the PT state (P, T), from (1.1 P, T + 3 K).
  std::unique_ptr<Stream> saOf(double P, double T) {
    auto state = teststreams::pt(type, P, T, z);
    auto s = sa::fresh(type, z, 1.1 * P, T + 3.0);
    teststreams::total(*s).S = teststreams::total(*state).S;
    dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction =
        Value(teststreams::vapourFraction(*state));
    s->flashoption = std::string("SA");
    std::string thrown;
    EXPECT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    return s;
  }
};

TEST_F(PcsaftSaLowState, EntropyMetAgainAtAFewHundredthsOfAPascalIsRefusedNamingBoth) {
  auto s = saOf(1e6, 200.0);
  const FlashOutcome& o = s->outcome();
  EXPECT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes) << teststreams::messages(*s);
  ASSERT_EQ(o.states.size(), 2u);
  EXPECT_NEAR(o.states[0], 0.02069258, 1e-6 * 0.02069258);
  EXPECT_NEAR(o.states[1], 1e6, 1e-6 * 1e6);
}

// Around it: the states at 0.8, 1 and 1.25 MPa, 197.5 to 202.5 K by 2.5 K. Each SA ends at
// its state or is refused naming it and the other state that has its entropy at its fraction
// (between 1.7e-4 Pa and 925 Pa; none at 1.25 MPa, where the split's entropy falls all the way).
TEST_F(PcsaftSaLowState, AroundItEachSaEndsAtItsStateOrNamesBoth) {
  int twoPhase = 0, right = 0, named = 0, other = 0;
  for (const double P : {8e5, 1e6, 1.25e6})
    for (int k = 0; k <= 2; ++k) {
      const double T = 197.5 + 2.5 * k;
      const double alfa = teststreams::vapourFraction(*teststreams::pt(type, P, T, z));
      if (!(alfa > 0.0 && alfa < 1.0)) continue;
      ++twoPhase;
      auto s = saOf(P, T);
      const FlashOutcome& o = s->outcome();
      const auto at = [&](double p) { return std::fabs(p - P) <= 1e-6 * P; };
      if (o.succeeded() && std::fabs(s->T.toDouble() - T) <= 1e-4 && at(s->P.toDouble())) {
        ++right;
      } else if (o.kind == FlashOutcome::Kind::metSeveralTimes && o.states.size() == 2 &&
                 (at(o.states[0]) || at(o.states[1]))) {
        ++named;
      } else {
        ++other;
        std::printf("%g Pa, %g K: %s", P, T, teststreams::messages(*s).c_str());
      }
    }
  EXPECT_EQ(twoPhase, 9);
  EXPECT_EQ(right, 3);
  EXPECT_EQ(named, 6);
  EXPECT_EQ(other, 0);
}

}  // namespace
