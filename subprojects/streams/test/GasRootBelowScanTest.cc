// The gas root below some 10 mPa, lighter than the root scan's first point (b/v = 1e-10),
// whose pressure there already lies above P: it is the ideal gas's, and the phase split of
// the kernel gas pairs it with a water-rich liquid below the dew point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "SplitTally.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "twophase/PhaseSplit.h"

namespace {

const std::vector<double> co2Methane = {0.7, 0.3, 0.0, 0.0, 0.0};
const char* const types[] = {"StreamPengRobinsonLiquidVapor",
                             "StreamKwongRedlichSoaveLiquidVapor", "StreamPcsaftLiquidVapor"};

class GasRootBelowScan : public teststreams::WithPcsaftKernel {
protected:
  Phase::EosInterface& eos(const char* type, const std::vector<double>& z) {
    model_ = teststreams::pt(type, 6.5e5, 333.15, z);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  void TearDown() override {
    model_.reset();
    teststreams::WithPcsaftKernel::TearDown();
  }
  std::unique_ptr<Stream> model_;
};

// The lightest root at 1e-5 to 1e-2 Pa and 150 to 250 K is the gas's: Z = 1 to 2e-6 with R
// = 8.3144 J/(mol K) (PC-SAFT's 8.31441 lies 1.2e-6 above). PC-SAFT's pressure is held above
// 4/3 of the lowest admitted pressure, 1e-5 Pa, so its gas has no root there.
TEST_F(GasRootBelowScan, IsTheIdealGas) {
  for (const char* type : types)
    for (const std::vector<double>* z : {&teststreams::kernelFeed, &co2Methane}) {
      Phase::EosInterface& e = eos(type, *z);
      const std::vector<Value> values(z->begin(), z->end());
      const Vector X(values);
      for (double P : {1e-5, 1e-4, 1e-3, 1e-2})
        for (double T : {150.0, 200.0, 250.0}) {
          if (type == types[2] && P < 1e-4) continue;
          const std::vector<double> roots = e.stableRoots(P, T, X);
          ASSERT_FALSE(roots.empty()) << type << " " << P << " " << T;
          std::vector<double> lnphi(z->size());
          const double rho = e.lnphiAt(P, T, X, roots.front(), lnphi);
          EXPECT_NEAR(P / (rho * 1e3 * 8.3144 * T), 1.0, 2e-6) << type << " " << P << " " << T;
        }
    }
}

// The kernel gas's splits in Peng-Robinson and SRK at 1e-4 to 1e-2 Pa, 120 to 200 K in 10 K
// steps: two-phase with a water-rich liquid below the dew point (between 150 and 180 K, rising
// with P), each within a few steps; without the gas's root they would pair two dense roots
// or run to the limit.
TEST_F(GasRootBelowScan, KernelGasSplitsOffItsWater) {
  teststreams::SplitTally tally;
  int waterRich = 0;
  for (const char* type : {types[0], types[1]}) {
    Phase::EosInterface& e = eos(type, teststreams::kernelFeed);
    for (double P : {1e-4, 1e-3, 1e-2})
      for (int k = 0; k <= 8; ++k) {
        twofluid::Split s;
        std::string why;
        if (!twofluid::phaseSplit(e, P, 120.0 + 10.0 * k, teststreams::kernelFeed, s, why))
          continue;
        tally.add(s);
        waterRich += s.twoPhase && s.x[2] > 0.5 ? 1 : 0;
      }
  }
  EXPECT_EQ(tally.splits, 54);
  EXPECT_EQ(tally.two, 28);
  EXPECT_EQ(waterRich, tally.two);
  EXPECT_EQ(tally.limit, 0);
  EXPECT_LE(tally.most, 10);
}

// Between 1e-5 and 3e-5 Pa the cubic's ln phi reads its pressure through the floor that keeps
// it above 1e-5 Pa, which bends below 2e-5 Pa: the split's shift from a root's raw pressure to
// P reads it alike, else the last digit of a dense root moves water's ln phi by up to 0.35 and
// the substitution runs to its limit. Peng-Robinson and SRK, 120 to 150 K in 5 K
// steps: two-phase up to 140 or 145 K, each within a few steps; at 120 K the gas keeps less
// than 1e-5 of the feed as water, so the vapour fraction is 1 - 0.058 to 1e-5.
TEST_F(GasRootBelowScan, KernelGasSplitsAtTheFloorOfThePressure) {
  teststreams::SplitTally tally;
  for (const char* type : {types[0], types[1]}) {
    Phase::EosInterface& e = eos(type, teststreams::kernelFeed);
    for (double P : {1e-5, 1.5e-5, 2e-5, 3e-5})
      for (int k = 0; k <= 6; ++k) {
        const double T = 120.0 + 5.0 * k;
        twofluid::Split s;
        std::string why;
        if (!twofluid::phaseSplit(e, P, T, teststreams::kernelFeed, s, why)) continue;
        tally.add(s);
        if (k == 0) EXPECT_NEAR(s.alfa, 0.942, 1e-5) << type << " " << P;
      }
  }
  EXPECT_EQ(tally.splits, 56);
  EXPECT_EQ(tally.two, 45);
  EXPECT_EQ(tally.limit, 0);
  EXPECT_LE(tally.most, 5);
}

}  // namespace
