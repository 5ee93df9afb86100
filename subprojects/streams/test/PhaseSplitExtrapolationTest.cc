// Near a critical point the split's substitution converges linearly at ratios near 1 (the rich
// gas at 11.29 MPa and 263.9 K: 0.99 and 0.98, 1,073 steps), so the split extrapolates ln K by
// its two dominant eigenvalues every fifth step where the changes shrink, kept where the Gibbs
// energy falls. It ends at the split the plain steps reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "twophase/PhaseSplit.h"

namespace {

// CH4 0.80, C2H6 0.08, C3H8 0.06, nC4H10 0.04, nC5H12 0.02 over GERG-2004's eighteen.
const std::vector<double> richGas = {0.80, 0, 0, 0.08, 0.06, 0.04, 0, 0.02, 0,
                                     0,    0, 0, 0,    0,    0,    0, 0,    0};

Phase::EosInterface& modelOf(Stream& s) {
  auto& two = dynamic_cast<StreamVlTx&>(s);
  return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
}

struct Counts {
  int splits = 0, two = 0, steps = 0;
  double alfa = 0.0;  // the vapour fractions' sum
};

// The splits of z over a grid of pressures and temperatures.
Counts sweep(Phase::EosInterface& e, const std::vector<double>& z, double P0, double P1, double dP,
             double T0, double T1, double dT) {
  Counts c;
  for (double P = P0; P <= P1 + 0.5 * dP; P += dP)
    for (double T = T0; T <= T1 + 0.5 * dT; T += dT) {
      twofluid::Split s;
      std::string why;
      if (!twofluid::phaseSplit(e, P, T, z, s, why)) continue;
      ++c.splits;
      c.two += s.twoPhase ? 1 : 0;
      c.steps += s.steps;
      c.alfa += s.alfa;
    }
  return c;
}

class RichGasSplit : public testing::Test {
protected:
  void SetUp() override {
    teststreams::install(teststreams::Set::gerg);
    model_ = teststreams::pt("StreamGerg2004LiquidVapor", 30e5, 250.0, richGas);
  }
  void TearDown() override {
    model_.reset();
    teststreams::uninstall(teststreams::Set::gerg);
  }
  orvantesting::ScopedComponents scoped_;
  std::unique_ptr<Stream> model_;
};

// Near the cricondenbar: the plain substitution's split (alfa, x and y of CH4, C2H6, C3H8,
// nC4H10, nC5H12) in a tenth of its 1,073 steps, to the plain steps' own settling (ln K within
// some 1e-9 where a change of 1e-11 shrinks by 0.99 a step).
TEST_F(RichGasSplit, NearTheCricondenbarInATenthOfThePlainSteps) {
  twofluid::Split s;
  std::string why;
  ASSERT_TRUE(twofluid::phaseSplit(modelOf(*model_), 11.29e6, 263.9, richGas, s, why)) << why;
  ASSERT_TRUE(s.twoPhase);
  EXPECT_LE(s.steps, 1073 / 10);
  EXPECT_NEAR(s.alfa, 0.991325004512198, 1e-8);
  const std::vector<std::size_t> present = {0, 3, 4, 5, 7};
  const std::vector<double> x = {0.751043962345, 0.088241117716, 0.074252101618, 0.055500680225,
                                 0.030962138095};
  const std::vector<double> y = {0.800428409859, 0.079927882724, 0.059875281147, 0.039864354949,
                                 0.019904071321};
  for (std::size_t k = 0; k < present.size(); ++k) {
    EXPECT_NEAR(s.x[present[k]], x[k], 1e-9) << present[k];
    EXPECT_NEAR(s.y[present[k]], y[k], 1e-9) << present[k];
  }
}

// 9 to 12 MPa, 230 to 290 K: the plain substitution's kinds, and its vapour fractions' sum but
// for 2.134e-4 at 10.75 MPa and 255 K, where it stopped at its limit of 4,000 steps at a change
// of 7.9e-8 (with the extrapolation 2,361 steps to 1.5e-12; creeping as it does there, an end
// settled on another path lies 5e-7 away); the plain steps 44,646, with it 15,773. Five
// one-phase states (9.5 MPa and 240 K, 9.75 MPa and 242.5 K, 11 MPa and 257.5 K, 11.25 MPa and
// 260 and 262.5 K) are vapour, 5 of the sum: run to their ends (330 to 1,360 steps) both trials
// come within 1e-7 of the feed itself; after 300 plain steps the vapour-like one lies 1.2e-5 to
// 1.2e-3 from it, still moving towards it, and read as a lighter phase about to form.
TEST_F(RichGasSplit, AroundTheCricondenbarTheSplitsOfThePlainSteps) {
  const Counts c = sweep(modelOf(*model_), richGas, 9e6, 12e6, 0.25e6, 230.0, 290.0, 2.5);
  EXPECT_EQ(c.splits, 325);
  EXPECT_EQ(c.two, 177);
  EXPECT_NEAR(c.alfa, 255.158004604126 - 2.134e-4 + 5.0, 1e-6);
  EXPECT_LE(c.steps, 16000);
}

class CarbonDioxideMethaneSplit : public teststreams::WithKernelComponents {};

// CO2/CH4 30/70 in Peng-Robinson over 4 to 9 MPa and 190 to 250 K, across its cricondenbar near
// 7.3 MPa: the plain substitution's kinds and vapour fractions (to 2.2e-9 in their sum) in
// 3,379 of its 9,125 steps.
TEST_F(CarbonDioxideMethaneSplit, AroundTheCricondenbarTheSplitsOfThePlainSteps) {
  const std::vector<double> z = {0.3, 0.7, 0.0, 0.0, 0.0};
  auto model = teststreams::pt("StreamPengRobinsonLiquidVapor", 30e5, 250.0, z);
  const Counts c = sweep(modelOf(*model), z, 4e6, 9e6, 0.25e6, 190.0, 250.0, 2.5);
  EXPECT_EQ(c.splits, 525);
  EXPECT_EQ(c.two, 129);
  EXPECT_NEAR(c.alfa, 223.129465827968, 1e-8);
  EXPECT_LE(c.steps, 3500);
}

class KernelGasSplit : public teststreams::WithPcsaftKernel {};

// The kernel gas in PC-SAFT at 2 MPa and 225.101762 K, below its dew point: the fifth step's
// extrapolation (changes shrinking by 0.96 a step, ln K moved by up to 4) puts the liquid on
// the vapour's root, and is refused; the plain step after it follows the liquid's own root to
// the plain substitution's split (alfa and water in the liquid), not to the feed.
TEST_F(KernelGasSplit, ARefusedExtrapolationGoesOnFromThePlainStepsRoots) {
  const double P = 20e5, T = 225.101762;
  auto model = teststreams::pt("StreamPcsaftLiquidVapor", P, T, teststreams::kernelFeed);
  twofluid::Split s;
  std::string why;
  ASSERT_TRUE(twofluid::phaseSplit(modelOf(*model), P, T, teststreams::kernelFeed, s, why)) << why;
  ASSERT_TRUE(s.twoPhase);
  EXPECT_NEAR(s.alfa, 0.877695249590929, 1e-9);
  EXPECT_NEAR(s.x[2], 0.328799692955152, 1e-9);
}

// 1 to 4 MPa, 200 to 250 K, across the dew line: the plain substitution's kinds and vapour
// fractions (to 1e-9 in their sum) in fewer than half of its 9,725 steps.
TEST_F(KernelGasSplit, AcrossTheDewLineTheSplitsOfThePlainSteps) {
  auto model = teststreams::pt("StreamPcsaftLiquidVapor", 20e5, 225.0, teststreams::kernelFeed);
  const Counts c =
      sweep(modelOf(*model), teststreams::kernelFeed, 1e6, 4e6, 1e6, 200.0, 250.0, 1.0);
  EXPECT_EQ(c.splits, 204);
  EXPECT_EQ(c.two, 175);
  EXPECT_NEAR(c.alfa, 159.966558575558, 1e-9);
  EXPECT_LE(c.steps, 4000);
}

}  // namespace
