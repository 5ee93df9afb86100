// PC-SAFT PA flashes started far from their state. From a temperature where the ideal split is
// one phase, the ideal solve that starts the real one meets densities' rows a thousand times
// off their pressure (a liquid at 970 times P at 505 K and 56 kPa), each Newton step cut to
// 1/640 and T creeping a third of a kelvin an iteration, to the iteration limit. Started where
// the ideal split has the fraction, each meets its state, or its refusal, in few Newton
// iterations (the stream's solver meter).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const pcsaft = "StreamPcsaftLiquidVapor";
using teststreams::kernelCompositions;

class NewtonCreep : public teststreams::WithPcsaftKernel {};

long long newton(Stream& s) { return s.solver()->meteredIterations(); }

// A fresh stream of z flashed PA at P and the fraction from T0.
std::unique_ptr<Stream> pa(const std::vector<double>& z, double P, double T0, double fraction) {
  auto s = teststreams::createStream<Stream>(pcsaft, Orvan::Persistency::Defaults("S", "creep"));
  teststreams::setFeed(*s, P, T0, 0.001, z);
  s->flashoption = std::string("PA");
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(fraction);
  s->go(Calculatable::sequential, 0);
  return s;
}

// PA 0.5 from the grid's far starts: each state's temperature, where a fresh PT flash splits
// the feed at the fraction.
TEST_F(NewtonCreep, FractionFromAFarStartMetInFewIterations) {
  struct Case {
    std::size_t z;
    double P, T0;  // Pa, K
    double T;      // K
  };
  const Case cases[] = {
      {1, 55602.896, 504.736842, 160.356329},  // CO2/CH4 70/30
      {1, 98506.1205, 560.0, 167.945306},
      {4, 31385.6847, 541.578947, 99.8083727},  // CO2/CH4 5/95
      {5, 547722.558, 504.736842, 203.51568},   // CO2/N2 80/20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z" << c.z << " at " << c.P << " Pa from " << c.T0 << " K");
    const std::vector<double>& z = kernelCompositions[c.z];
    auto s = pa(z, c.P, c.T0, 0.5);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    EXPECT_LT(newton(*s), 100);
    EXPECT_NEAR(s->T.toDouble(), c.T, 1e-6);
    auto there = teststreams::pt(pcsaft, c.P, s->T.toDouble(), z);
    EXPECT_NEAR(teststreams::vapourFraction(*there), 0.5, 1e-6);
  }
}

// CO2/CH4 5/95 at 10 kPa splits into no fraction 0.5 (its fraction jumps past it): refused
// from 338.95 K in few Newton iterations.
TEST_F(NewtonCreep, FractionMetNowhereRefusedInFewIterations) {
  auto s = pa(kernelCompositions[4], 1e4, 338.947368, 0.5);
  EXPECT_TRUE(teststreams::refusedAs(*s, "PA flash: no temperature found"))
      << teststreams::messages(*s);
  EXPECT_LT(newton(*s), 100);
}

}  // namespace
