// A PA flash ends its vapour's branch by the composition of its own first split, not of what
// its phases hold (a fresh stream's placeholders or the last calculation's). CO2 with 20 % N2
// boils at 17 and 30 MPa near 170-200 K with a dense N2-rich vapour whose branch has no end
// there; bounded as the placeholders' vapour, below its mechanical-critical temperature, at
// 1.2 times the critical density, PA flashes started 10 K above a state just inside the
// bubble point crept to a plateau near 168 K.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

namespace {

const std::vector<double> co2AndNitrogen{0.8, 0, 0, 0.2, 0};

class DensityStart : public teststreams::WithKernelComponents {};

std::unique_ptr<Stream> fresh(const char* type, double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "start"));
  teststreams::setFeed(*s, P, T, 0.001, co2AndNitrogen);
  return s;
}

// The stream flashed PA at P and alfa; false where it threw or recorded an error.
bool pa(Stream& s, double alfa) {
  dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction = Value(alfa);
  s.flashoption = std::string("PA");
  std::string thrown;
  return teststreams::runFlash(s, thrown) && s.errors.value.empty();
}

struct Case {
  const char* type;
  double P, T;  // Pa, K: a two-phase state just inside the bubble point
};

// The PA at the state's vapour fraction, from 10 K above it, ends at the state (1e-4 K), on a
// fresh stream and on one whose phases hold a PT state of the start.
TEST_F(DensityStart, PaBesideTheBubblePointAtHighPressure) {
  const std::vector<Case> cases{{"StreamPengRobinsonLiquidVapor", 16933840.0, 190.232152},
                                {"StreamPengRobinsonLiquidVapor", 30e6, 168.53254},
                                {"StreamKwongRedlichSoaveLiquidVapor", 16933840.0, 200.194364},
                                {"StreamKwongRedlichSoaveLiquidVapor", 16933840.0, 200.0},
                                {"StreamKwongRedlichSoaveLiquidVapor", 30e6, 176.217932}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at " + teststreams::number(c.P) + " Pa, " +
                 teststreams::number(c.T) + " K");
    auto state = teststreams::pt(c.type, c.P, c.T, co2AndNitrogen);
    const double alfa = teststreams::vapourFraction(*state);
    ASSERT_GT(alfa, 0.0);
    ASSERT_LT(alfa, 1.0);
    auto a = fresh(c.type, c.P, c.T + 10.0);
    EXPECT_TRUE(pa(*a, alfa)) << teststreams::messages(*a);
    EXPECT_NEAR(a->T.toDouble(), c.T, 1e-4);
    auto b = fresh(c.type, c.P, c.T + 10.0);
    b->go(Calculatable::sequential, 0);
    EXPECT_TRUE(pa(*b, alfa)) << teststreams::messages(*b);
    EXPECT_NEAR(b->T.toDouble(), c.T, 1e-4);
  }
}

// Around the bubble points from 12 to 30 MPa: states 0.01 to 20 K inside them, each PA'd back
// from 10 K above.
TEST_F(DensityStart, RegionBesideTheBubblePoints) {
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"}) {
    int states = 0, right = 0;
    for (const double P : {12e6, 14e6, 16933840.0, 23e6, 30e6}) {
      auto bubble = fresh(type, P, 300.0);
      ASSERT_TRUE(pa(*bubble, 0.0)) << type << " " << P << teststreams::messages(*bubble);
      for (const double inside : {0.01, 0.1, 1.0, 3.0, 10.0, 20.0}) {
        const double T = bubble->T.toDouble() - inside;
        auto state = teststreams::pt(type, P, T, co2AndNitrogen);
        const double alfa = teststreams::vapourFraction(*state);
        if (!state->errors.value.empty() || !(alfa > 0.0 && alfa < 1.0)) continue;
        ++states;
        auto a = fresh(type, P, T + 10.0);
        if (pa(*a, alfa) && std::fabs(a->T.toDouble() - T) <= 1e-4) ++right;
      }
    }
    EXPECT_EQ(states, 30) << type;
    EXPECT_EQ(right, 30) << type;
  }
}

}  // namespace
