// The phase split of the kernel gas at a few Pa, where its water condenses to a liquid whose
// pressure one unit of its reduced density's last digit moves by some 3.5e-6 of itself: the
// followed root and a full search, each on a double of its own, would move ln K by some 5e-6
// at every check, and the substitution would run its 2,000 steps to end as one phase (the SA
// check's walk meets such splits at every pressure below a few Pa). Both settle on the double
// whose pressure lies nearest, and a change held at the roots' rounding ends the substitution.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "SplitTally.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "twophase/PhaseSplit.h"

namespace {

class LowPressureSplit : public teststreams::WithKernelComponents {
protected:
  Phase::EosInterface& eos(const char* type) {
    model_ = teststreams::pt(type, 6.5e5, 333.15, teststreams::kernelFeed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  std::unique_ptr<Stream> model_;
};

// At 1.39 Pa and 140 K in Peng-Robinson the water's liquid holds 5.8 % of the feed (dew
// point near 193 K), found in a few steps.
TEST_F(LowPressureSplit, KernelGasAtAFewPascalCondensesItsWaterInAFewSteps) {
  Phase::EosInterface& e = eos("StreamPengRobinsonLiquidVapor");
  twofluid::Split s;
  std::string why;
  ASSERT_TRUE(twofluid::phaseSplit(e, 1.39, 140.0, teststreams::kernelFeed, s, why)) << why;
  EXPECT_TRUE(s.twoPhase);
  EXPECT_NEAR(s.alfa, 0.942000169796, 1e-9);
  EXPECT_LE(s.steps, 10);
  EXPECT_LE(s.residual, 1e-7);
}

// The region around it: Peng-Robinson and SRK, 0.5 to 20 Pa, 120 to 190 K in 5 K steps. No
// split runs to the step limit; where the last digit of the liquid's composition moves its
// ln phi by more than the acceptance, the split ends refused as one phase (26 of the 120).
TEST_F(LowPressureSplit, NoSplitAtAFewPascalRunsToTheLimit) {
  teststreams::SplitTally tally;
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"}) {
    Phase::EosInterface& e = eos(type);
    for (double P : {0.5, 1.39, 5.0, 20.0})
      for (int k = 0; k <= 14; ++k) {
        twofluid::Split s;
        std::string why;
        if (twofluid::phaseSplit(e, P, 120.0 + 5.0 * k, teststreams::kernelFeed, s, why))
          tally.add(s);
      }
  }
  EXPECT_EQ(tally.splits, 120);
  EXPECT_EQ(tally.two, 94);
  EXPECT_EQ(tally.limit, 0);
  EXPECT_LE(tally.most, 40);
}

}  // namespace
