// PC-SAFT's water without its association sites, cold and at low pressure: its vapour
// pressure is 23 Pa at 140 K and 88 Pa at 150 K (the cubic equations' some 1e-5 Pa), so the
// kernel gas, 5.8 % water, keeps its water as vapour up to some 400 Pa at 140 K and 1.5 kPa
// at 150 K. Below zero its raw pressure is held at its floor, flat across the loop before
// the liquid's branch, and the root scan still closes on the liquid's root at P.
#include <gtest/gtest.h>

#include <cmath>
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

const std::vector<double> pressures = {1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0, 1e3};
const std::vector<double> temperatures = {140.0, 150.0, 160.0, 170.0};

std::vector<double> pure(std::size_t i) {
  std::vector<double> x(teststreams::kernelFeed.size(), 0.0);
  x[i] = 1.0;
  return x;
}

class PcsaftColdWater : public teststreams::WithPcsaftKernel {
protected:
  void SetUp() override {
    teststreams::WithPcsaftKernel::SetUp();
    model_ = teststreams::pt("StreamPcsaftLiquidVapor", 6.5e5, 333.15, teststreams::kernelFeed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    eos_ = &dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  void TearDown() override {
    model_.reset();
    teststreams::WithPcsaftKernel::TearDown();
  }
  // The densest stable root of x at (P, T) and ln phi_i there with Z taken at P.
  double densest(double P, double T, const std::vector<double>& x, std::vector<double>& lnphi) {
    const std::vector<Value> values(x.begin(), x.end());
    const Vector X(values);
    const std::vector<double> roots = eos_->stableRoots(P, T, X);
    EXPECT_FALSE(roots.empty()) << P << " " << T;
    if (roots.empty()) return 0.0;
    lnphi.assign(x.size(), 0.0);
    eos_->lnphiAt(P, T, X, roots.back(), lnphi, Orvan::Utility::PhaseType::liquid);
    const double raw = rawPressure(T, X, roots.back());
    for (double& v : lnphi) v += std::log(raw / P);
    return roots.back();
  }
  double rawPressure(double T, const Vector& X, double beta) {
    const Phase::EosInterface::Untouched untouched(*eos_);
    eos_->precompute(Value(T, "K"), X);
    return eos_->rawPressure(Value(T, "K"), beta);
  }
  std::unique_ptr<Stream> model_;
  Phase::EosInterface* eos_ = nullptr;
};

// Every stable root of each pure component at 1e-3 to 1e3 Pa and 140 to 170 K holds P to
// 1 % (a liquid's slope of some 9e9 Pa moves its pressure by 4e-6 Pa a rounding of beta):
// a gas root in each of the 140 states, a liquid's in each of water's, CO2's and methane's.
TEST_F(PcsaftColdWater, EveryRootHoldsItsPressure) {
  int roots = 0, held = 0, dense = 0;
  for (std::size_t i = 0; i < teststreams::kernelFeed.size(); ++i) {
    const std::vector<double> x = pure(i);
    const std::vector<Value> values(x.begin(), x.end());
    const Vector X(values);
    for (double P : pressures)
      for (double T : temperatures)
        for (double beta : eos_->stableRoots(P, T, X)) {
          ++roots;
          dense += beta > 0.1 ? 1 : 0;
          const double raw = rawPressure(T, X, beta);
          held += std::fabs(raw - P) <= 1e-2 * P ? 1 : 0;
          EXPECT_NEAR(raw, P, 1e-2 * P) << i << " " << P << " " << T << " " << beta;
        }
  }
  EXPECT_EQ(held, roots);
  EXPECT_EQ(roots, 140 + dense);
  EXPECT_EQ(dense, 84);
}

// At 150 K and 100 Pa the tangent-plane distance of pure water's liquid against the feed gas
// is ln(88.44 / (0.058 * 100)) = 2.7245: the gas is stable. At 140 K and 1 kPa water
// condenses, the gas keeping some 23.0 Pa of it: alfa = 0.942 / (1 - 0.0230) = 0.9642, less
// the CO2 the liquid dissolves.
TEST_F(PcsaftColdWater, WaterCondensesOnlyAboveItsVapourPressure) {
  const std::vector<double>& z = teststreams::kernelFeed;
  std::vector<double> liquid, gas(z.size());
  densest(100.0, 150.0, pure(2), liquid);
  const std::vector<Value> values(z.begin(), z.end());
  const Vector Z(values);
  const std::vector<double> roots = eos_->stableRoots(100.0, 150.0, Z);
  ASSERT_FALSE(roots.empty());
  eos_->lnphiAt(100.0, 150.0, Z, roots.front(), gas);
  EXPECT_NEAR(liquid[2] - std::log(z[2]) - gas[2], 2.7245, 1e-3);

  twofluid::Split s;
  std::string why;
  ASSERT_TRUE(twofluid::phaseSplit(*eos_, 1e3, 140.0, z, s, why)) << why;
  ASSERT_TRUE(s.twoPhase);
  EXPECT_NEAR(s.alfa, 0.96405, 1e-5);
  EXPECT_GT(s.x[2], 0.99);
}

// The kernel gas at 1e-3 to 1e3 Pa and 140 to 170 K: one phase but at 140 K and 1 kPa, where
// a water-rich liquid forms; one phase without a substitution step, the split within 15.
TEST_F(PcsaftColdWater, KernelGasSplitsOnlyAtItsDewPoint) {
  teststreams::SplitTally tally;
  int waterRich = 0;
  for (double P : pressures)
    for (double T : temperatures) {
      twofluid::Split s;
      std::string why;
      ASSERT_TRUE(twofluid::phaseSplit(*eos_, P, T, teststreams::kernelFeed, s, why)) << why;
      tally.add(s);
      waterRich += s.twoPhase && s.x[2] > 0.5 ? 1 : 0;
      if (!s.twoPhase) {
        EXPECT_EQ(s.steps, 0) << P << " " << T;
      }
    }
  EXPECT_EQ(tally.splits, 28);
  EXPECT_EQ(tally.two, 1);
  EXPECT_EQ(waterRich, 1);
  EXPECT_LE(tally.most, 15);
}

}  // namespace
