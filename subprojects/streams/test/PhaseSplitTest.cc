// The phase split of the two-fluid equation-of-state streams, in plain numbers: its
// substitution ends where ln K stops moving, by the roots' rounding as well as by the split's.
// A water-rich liquid at a few kPa takes ln phi from its raw pressure, which one unit of
// beta's last digit moves by some 1e-10 of P: the full root search and the followed root
// land a few such units apart, and a stop at 1e-11 alone cycles to the step limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KernelGas.h"
#include "SplitTally.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "twophase/PhaseSplit.h"

namespace {

class PhaseSplit : public teststreams::WithKernelComponents {
protected:
  // The vapour model of a Peng-Robinson stream of its own.
  Phase::EosInterface& eos() {
    model_ =
        teststreams::pt("StreamPengRobinsonLiquidVapor", 6.5e5, 333.15, teststreams::kernelFeed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  std::unique_ptr<Stream> model_;
};

// The kernel gas at 10 kPa condenses its water: at 268.4 K the substitution ran its 2,000
// steps (81 ms), at 260.6 K five. Both settle in a few steps on the same split.
TEST_F(PhaseSplit, TheKernelGasCondensingWaterSettlesInAFewSteps) {
  Phase::EosInterface& e = eos();
  struct Case {
    double T, alfa;
    int steps;
  } cases[] = {{260.6, 0.958959763941625, 10}, {268.4, 0.974529433668586, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    twofluid::Split s;
    std::string why;
    ASSERT_TRUE(twofluid::phaseSplit(e, 10e3, c.T, teststreams::kernelFeed, s, why)) << why;
    EXPECT_TRUE(s.twoPhase);
    EXPECT_NEAR(s.alfa, c.alfa, 1e-9);
    EXPECT_LE(s.steps, c.steps);
    EXPECT_LE(s.residual, 1e-8);
  }
}

// The region around it: three feeds (the kernel gas, CO2/CH4 30/70, the water-rich
// CO2/CH4/water 5/5/90) at 5 to 100 kPa and 250 to 290 K in 1 K steps. No split runs to the
// step limit (before: 92 of 615, 2,000 steps each), and each side of the boundary stays.
TEST_F(PhaseSplit, NoSplitNearTheWaterDewPointRunsToTheLimit) {
  Phase::EosInterface& e = eos();
  const std::vector<std::vector<double>> feeds = {
      teststreams::kernelFeed, {0.3, 0.7, 0, 0, 0}, {0.05, 0.05, 0.9, 0, 0}};
  teststreams::SplitTally tally;
  for (double P : {5e3, 10e3, 20e3, 55.6e3, 1e5})
    for (int k = 0; k <= 40; ++k)
      for (const std::vector<double>& z : feeds) {
        twofluid::Split s;
        std::string why;
        if (twofluid::phaseSplit(e, P, 250.0 + k, z, s, why)) tally.add(s);
      }
  EXPECT_EQ(tally.splits, 615);
  EXPECT_EQ(tally.two, 366);
  EXPECT_EQ(tally.limit, 0);
  EXPECT_LE(tally.most, 40);
}

// The water-rich feed at 30 MPa just below its critical point, where the stability trials'
// changes shrink by some 0.997 a step: run to its stationary point (16,236 steps at 630.64 K)
// the vapour-like trial lowers the plane by 3.0e-8 and the split lies 1.35e-9 RT below the
// feed; 300 plain substitution steps leave its sum W at 1 - 2.9e-8, the feed seemingly stable. The
// fractions are those of the substitution run to ln K within 1e-14, to 2e-6: near the critical
// point the split's own stop at 1e-11 leaves alfa that far from it, by where it starts.
TEST_F(PhaseSplit, TheWaterRichFeedJustBelowItsCriticalPointSplits) {
  Phase::EosInterface& e = eos();
  const std::vector<double> z = {0.05, 0.05, 0.9, 0, 0};
  const std::pair<double, double> cases[] = {{630.63, 0.122223436816}, {630.64, 0.081783254969}};
  for (const auto& [T, alfa] : cases) {
    SCOPED_TRACE(T);
    twofluid::Split s;
    std::string why;
    ASSERT_TRUE(twofluid::phaseSplit(e, 30e6, T, z, s, why)) << why;
    ASSERT_TRUE(s.twoPhase);
    EXPECT_NEAR(s.alfa, alfa, 2e-6);
    EXPECT_TRUE(twofluid::splitHolds(e, 30e6, T, z, s.x, s.y, s.alfa, s.betaV, s.betaL, 1e-8));
  }
}

// 630.5 to 630.7 K in steps of 0.01 K at 30 MPa: the feed splits up to 630.64 K; at 630.65 K
// the trial run to its end lowers the plane by 5.4e-9
// only, short of the test's 1e-8, and the feed is the liquid of that incipient vapour; past it
// both trials run to the feed itself and it is vapour.
TEST_F(PhaseSplit, AcrossTheWaterRichFeedsCriticalPointTheSplitsAndKinds) {
  Phase::EosInterface& e = eos();
  const std::vector<double> z = {0.05, 0.05, 0.9, 0, 0};
  teststreams::SplitTally tally;
  int liquid = 0;
  for (int k = 0; k <= 20; ++k) {
    twofluid::Split s;
    std::string why;
    if (!twofluid::phaseSplit(e, 30e6, 630.5 + 0.01 * k, z, s, why)) continue;
    tally.add(s);
    liquid += !s.twoPhase && s.alfa == 0.0 ? 1 : 0;
  }
  EXPECT_EQ(tally.splits, 21);
  EXPECT_EQ(tally.two, 15);
  EXPECT_EQ(liquid, 1);
}

// On to 632.5 K, in 201 states: the kinds of the trials and substitution run to convergence
// (ln W and ln K within 1e-14, no step limit), the one liquid 630.65 K's. From 630.82 to
// 631.04 K the trials' 300 steps leave them 2e-5 to 1e-4 from the feed, above its plane and
// still moving towards it; run on (1,040 to 1,570 steps at 630.82 to 630.85 K) they reach it,
// and the feed is vapour, not the liquid of an incipient lighter phase.
TEST_F(PhaseSplit, PastTheWaterRichFeedsCriticalPointItsKindsAreTheConvergedRuns) {
  Phase::EosInterface& e = eos();
  const std::vector<double> z = {0.05, 0.05, 0.9, 0, 0};
  teststreams::SplitTally tally;
  int liquid = 0, vapour = 0;
  for (int k = 0; k <= 200; ++k) {
    twofluid::Split s;
    std::string why;
    if (!twofluid::phaseSplit(e, 30e6, 630.5 + 0.01 * k, z, s, why)) continue;
    tally.add(s);
    liquid += !s.twoPhase && s.alfa == 0.0 ? 1 : 0;
    vapour += !s.twoPhase && s.alfa == 1.0 ? 1 : 0;
  }
  EXPECT_EQ(tally.splits, 201);
  EXPECT_EQ(tally.two, 15);
  EXPECT_EQ(liquid, 1);
  EXPECT_EQ(vapour, 185);
}

// Past the critical point of the water-rich feed with N2 and O2 (CO2 0.05, CH4 0.03, H2O 0.9,
// N2 0.01, O2 0.01) at 30 MPa the feed is vapour and its nominal liquid the stationary point of
// the liquid's branch just above the plane (sum W 1 - 2.4e-7 at 633.6 K, 1 - 1.1e-9 at
// 633.574036 K). Its substitution contracts by some 0.999 a step near 633.6 K: the trial's
// 300 steps and 300 more left it at reduced density 0.30738. The ends are those of the
// substitution run to its step below 1e-13, every fifth step extrapolated (6,664 and 735
// steps), to 1e-8.
TEST_F(PhaseSplit, PastTheCriticalPointTheNominalLiquidIsTheEndOfItsSubstitution) {
  Phase::EosInterface& e = eos();
  const std::vector<double> z = {0.05, 0.03, 0.9, 0.01, 0.01};
  struct Case {
    double T, betaL;
    std::vector<double> x;
  } cases[] = {
      {633.6, 0.3065019791, {0.0466881779, 0.0275691088, 0.9075524765, 0.0090126592, 0.0091775776}},
      {633.574036,
       0.3106071001,
       {0.0458344400, 0.0269502656, 0.9094802926, 0.0087653927, 0.0089696092}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    twofluid::Split s;
    std::string why;
    ASSERT_TRUE(twofluid::phaseSplit(e, 30e6, c.T, z, s, why)) << why;
    ASSERT_FALSE(s.twoPhase);
    EXPECT_EQ(s.alfa, 1.0);
    EXPECT_NEAR(s.betaL, c.betaL, 1e-8);
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(s.x[i], c.x[i], 1e-8) << i;
  }
}

}  // namespace
