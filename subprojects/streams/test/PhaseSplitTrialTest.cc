// The stability trials of PC-SAFT's CO2/CH4 70/30 split at a few Pa to a few kPa, which the SA
// check's walk along the pressure meets below the state: one unit of the last digit of the
// dense liquid trial's packing fraction moves its pressure, and ln phi with Z at that pressure,
// by some 2.7e-8 (76 Pa, 101.6 K), above the trials' stop of 1e-10, so a trial held to that
// stop would run its 300 steps. With Z at P the trials settle. The work is counted as the
// states the model is formed at (its own log line).
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Diagnostic.h"
#include "twophase/PhaseSplit.h"

namespace {

const std::vector<double> co2Methane = {0.7, 0.3, 0.0, 0.0, 0.0};

class SplitTrials : public teststreams::WithPcsaftKernel {
protected:
  void SetUp() override {
    teststreams::WithPcsaftKernel::SetUp();
    model_ = teststreams::pt("StreamPcsaftLiquidVapor", 1e6, 200.0, co2Methane);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    eos_ = &dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
    dynamic_cast<Diagnostic&>(*eos_).setVerbosity(1);
  }
  // The split at (P, T) into s, and the states the model was formed at for it.
  long split(double P, double T, twofluid::Split& s, bool& formed) {
    testing::internal::CaptureStdout();
    std::string why;
    formed = twofluid::phaseSplit(*eos_, P, T, co2Methane, s, why);
    const std::string text = testing::internal::GetCapturedStdout();
    long states = 0;
    for (std::size_t at = text.find("EosPcsaft::precompute"); at != std::string::npos;
         at = text.find("EosPcsaft::precompute", at + 1))
      ++states;
    return states;
  }
  void TearDown() override {
    model_.reset();
    teststreams::WithPcsaftKernel::TearDown();
  }
  std::unique_ptr<Stream> model_;
  Phase::EosInterface* eos_ = nullptr;
};

// At 20 Pa and 94.6 K the split holds 32.1 % vapour (trials run to their limit form 1,326
// states), and it splits at 94.2 K and at 76 Pa and 101.5 K too, where one unit of the
// liquid trial's last digit moves its ln phi by some 1e-8.
TEST_F(SplitTrials, AtAFewPascalTheLiquidTrialSettles) {
  const std::tuple<double, double, double> cases[] = {{20.0, 94.6, 0.320855557089},
                                                      {20.0, 94.2, 0.318598199477},
                                                      {75.7404446, 101.5085868, 0.331218627886}};
  for (const auto& [P, T, alfa] : cases) {
    twofluid::Split s;
    bool formed = false;
    const long states = split(P, T, s, formed);
    ASSERT_TRUE(formed) << T;
    EXPECT_TRUE(s.twoPhase) << T;
    EXPECT_NEAR(s.alfa, alfa, 1e-9) << T;
    EXPECT_LE(states, 300) << T;
  }
}

// The region of the walk's points below the state: 20 Pa to 4 kPa, 1 K either side in steps
// of 0.1 K: 105 two-phase splits in 16,410 states.
TEST_F(SplitTrials, BelowAFewKilopascalNoTrialRunsToTheLimit) {
  const std::pair<double, double> points[] = {
      {20.0, 95.0}, {75.7404446, 101.6085868}, {300.0, 107.0}, {817.8718531, 113.4972444},
      {3995.675436, 123.531821}};
  long states = 0;
  int splits = 0, two = 0;
  for (const auto& [P, T] : points)
    for (int k = -10; k <= 10; ++k) {
      twofluid::Split s;
      bool formed = false;
      states += split(P, T + 0.1 * k, s, formed);
      splits += formed ? 1 : 0;
      two += formed && s.twoPhase ? 1 : 0;
    }
  EXPECT_EQ(splits, 105);
  EXPECT_EQ(two, 105);
  EXPECT_LE(states, 20000);
}

}  // namespace
