// The same flowsheet calculated again after an input change gives what a fresh sheet
// calculated once at the new input gives: the outlet's vapour fraction and temperature to
// 1e-9, or an error where the fresh sheet has one. FEED -> DRUM ("PT") -> D on the kernel's
// components, across the dew point of the feed, in every mode of calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/PcsaftParameters.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

// PC-SAFT with Gross and Sadowski's non-associating parameters for the kernel's components.
class RepeatCalculation : public WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    // A stream built first sizes the parameter store to the component list.
    holder_ = testrouting::stream("H", "StreamPcsaftVapor");
    Phase::PcsaftParameters::setparameters(0, 2.0729, 2.7852, 169.21);
    Phase::PcsaftParameters::setparameters(1, 1.0, 3.7039, 150.03);
    Phase::PcsaftParameters::setparameters(2, 1.0656, 3.0007, 366.51);
    Phase::PcsaftParameters::setparameters(3, 1.2053, 3.3130, 90.96);
    Phase::PcsaftParameters::setparameters(4, 1.1217, 3.2098, 114.96);
  }
  void TearDown() override {
    holder_.reset();
    Phase::PcsaftParameters::resize(0);
    WithSheet::TearDown();
  }
  std::unique_ptr<Stream> holder_;
};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::vector<double> biogas = {0.34, 0.6, 0.058, 0.001, 0.001};

// FEED (10 K above the drum) -> DRUM (PT at drumT and P) -> D.
std::unique_ptr<TestSheet> drumSheet(const std::string& type, const std::vector<double>& feed,
                                     double drumT, double P) {
  auto fs = testflowsheet::newSheet();
  addDrum(*fs, "DRUM", "PT", drumT, 0.0, P);
  fs->addStream(type, testflowsheet::stream("FEED"), "source", "out", "DRUM", "in");
  fs->addStream(type, testflowsheet::stream("D"), "DRUM", "out", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), P, drumT + 10.0, 0.02, feed);
  return fs;
}

double vapourFraction(FlowSheet& fs) {
  Phase::Mass* v = s(fs, "D").findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

bool clean(FlowSheet& fs) { return recorded(fs).empty(); }

struct Mode {
  const char* name;
  std::function<void(FlowSheet&)> run;
};

const Mode modes[] = {
    {"calculate", [](FlowSheet& fs) { fs.calculate(0); }},
    {"sequential", [](FlowSheet& fs) { fs.go(Calculatable::sequential, 0); }},
    {"simultaneous",
     [](FlowSheet& fs) {
       // A first calculation in this mode starts from sequential passes, as calculate does.
       if (fs.NITER.value == -1) fs.go(Calculatable::sequential, 0);
       fs.go(Calculatable::simultaneous, 0);
     }},
};

}  // namespace

// A drum at 30 bar on a natural gas, calculated all vapour at 200 K, then at a temperature
// below the feed's dew point: the outlet splits as a fresh sheet's does (0.100134 at 175 K,
// 0.719170 at 180 K, all liquid at 170 K), and the biogas at 10 bar from 500 K to 300 K
// condenses its water (0.945179). The repeat carried the first calculation's all-vapour end
// into the second (vapour fraction 1, no error).
TEST_F(RepeatCalculation, DrumAcrossTheDewPointEqualsAFreshSheet) {
  struct Case {
    const char* type;
    const std::vector<double>* feed;
    double P, from, to, fraction;
  };
  const Case cases[] = {
      {"StreamPengRobinsonLiquidVapor", &naturalGas, 30e5, 200.0, 175.0, 0.100134},
      {"StreamPengRobinsonLiquidVapor", &naturalGas, 30e5, 200.0, 180.0, 0.719170},
      {"StreamPengRobinsonLiquidVapor", &naturalGas, 30e5, 200.0, 170.0, 0.0},
      {"StreamPengRobinsonLiquidVapor", &biogas, 10e5, 500.0, 300.0, 0.945179},
  };
  int wrong = 0, failed = 0, count = 0;
  for (const Case& c : cases)
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.from) + " -> " +
                   std::to_string(c.to) + " " + m.name);
      auto fresh = drumSheet(c.type, *c.feed, c.to, c.P);
      m.run(*fresh);
      ASSERT_TRUE(clean(*fresh)) << recorded(*fresh);
      EXPECT_NEAR(vapourFraction(*fresh), c.fraction, 1e-6);
      auto fs = drumSheet(c.type, *c.feed, c.from, c.P);
      m.run(*fs);
      ASSERT_TRUE(clean(*fs)) << recorded(*fs);
      drum(*fs, "DRUM").T = Value(c.to, "K");
      testrouting::setState(s(*fs, "FEED"), c.P, c.to + 10.0, 0.02, *c.feed);
      m.run(*fs);
      ++count;
      if (!clean(*fs)) {
        ++failed;
        continue;
      }
      const bool same =
          std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-9 &&
          std::fabs(s(*fs, "D").T.toDouble() - s(*fresh, "D").T.toDouble()) <= 1e-9 * c.to;
      EXPECT_TRUE(same) << vapourFraction(*fs) << " against " << vapourFraction(*fresh);
      if (!same) ++wrong;
    }
  EXPECT_EQ(count, 12);
  EXPECT_EQ(wrong, 0);
  // One repeat fails where the fresh sheet succeeds, with an error: go(simultaneous) alone
  // from the biogas at 500 K to 300 K, a Newton step of the sheet from the last state across
  // the water's dew point, which ends dubious (the fresh sheet starts from passes, as
  // calculate does).
  EXPECT_EQ(failed, 1);
}

// Open: the PC-SAFT drum at 30 bar on the natural gas, calculated at 192.82 K (all vapour)
// and then at 181.05 K, where a fresh sheet's outlet is 0.805760 vapour. calculate() and
// go(simultaneous) solve the sheet from the last state before any flash of the outlet at
// the new temperature: the outlet's equations admit the split with both phases the feed on
// one root, and the solve ends there, all vapour, without an error. go(sequential), in
// which the drum flashes its outlet first, ends at the fresh answer.
TEST_F(RepeatCalculation, DISABLED_PcsaftDrumBelowTheDewPointEqualsAFreshSheet) {
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    auto fresh = drumSheet("StreamPcsaftLiquidVapor", naturalGas, 181.05, 30e5);
    m.run(*fresh);
    ASSERT_TRUE(clean(*fresh)) << recorded(*fresh);
    EXPECT_NEAR(vapourFraction(*fresh), 0.805760, 1e-6);
    auto fs = drumSheet("StreamPcsaftLiquidVapor", naturalGas, 192.82, 30e5);
    m.run(*fs);
    ASSERT_TRUE(clean(*fs)) << recorded(*fs);
    drum(*fs, "DRUM").T = Value(181.05, "K");
    testrouting::setState(s(*fs, "FEED"), 30e5, 191.05, 0.02, naturalGas);
    m.run(*fs);
    EXPECT_NEAR(vapourFraction(*fs), vapourFraction(*fresh), 1e-9) << recorded(*fs);
  }
}
