// The phase split of the kernel gas at a few Pa, where its water condenses to a liquid whose
// pressure one unit of its reduced density's last digit moves by some 3.5e-6 of itself: ln phi
// with Z at the root's raw pressure would move with it, and with the last digit of the
// liquid's composition by 3.4e-7, above the substitution's acceptance, and the split would end
// refused as one phase (the SA check's walk meets such splits at every pressure below a few
// Pa). Each root's ln phi takes Z at P, which no such digit moves.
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

class LowPressureSplit : public teststreams::WithKernelComponents {
protected:
  Phase::EosInterface& eos(const char* type) {
    model_ = teststreams::pt(type, 6.5e5, 333.15, teststreams::kernelFeed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  std::unique_ptr<Stream> model_;
};

// At 1.39 Pa in Peng-Robinson the water's liquid holds 5.8 % of the feed (dew point near
// 193 K), found in a few steps at 140 K and at 155 K alike, though one unit of the liquid
// density's last digit moves its raw pressure by some 1e-6 of P there.
TEST_F(LowPressureSplit, KernelGasAtAFewPascalCondensesItsWaterInAFewSteps) {
  Phase::EosInterface& e = eos("StreamPengRobinsonLiquidVapor");
  const std::pair<double, double> cases[] = {{140.0, 0.942000169796}, {155.0, 0.942014419373}};
  for (const auto& [T, alfa] : cases) {
    twofluid::Split s;
    std::string why;
    ASSERT_TRUE(twofluid::phaseSplit(e, 1.39, T, teststreams::kernelFeed, s, why)) << why;
    EXPECT_TRUE(s.twoPhase) << T;
    EXPECT_NEAR(s.alfa, alfa, 1e-9) << T;
    EXPECT_LE(s.steps, 10) << T;
    EXPECT_LE(s.residual, 1e-7) << T;
  }
}

// The region around it: Peng-Robinson and SRK, 0.5 to 20 Pa, 120 to 190 K in 5 K steps. Every
// split settles within a few steps; the one phase is Peng-Robinson's at 0.5 Pa and 190 K,
// above its dew point (between 188 and 189 K).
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
  EXPECT_EQ(tally.two, 119);
  EXPECT_EQ(tally.limit, 0);
  EXPECT_LE(tally.most, 10);
}

}  // namespace
