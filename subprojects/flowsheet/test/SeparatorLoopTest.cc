// A recycle through a flash drum and a separator: natural gas (CO2 0.05, CH4 0.9, N2 0.05 on
// the kernel's five components), 0.02 kmol/s at 195 K and 30 bar, mixed with the recycle, the
// drum "PT" at 30 bar, and a Separator with two outlets (outSplit[0] of every component to the
// product, the rest back to the mixer). The sheet is solved three ways: calculate(),
// go(sequential) to 1e-10 and go(simultaneous). A mode that ends without an error gives the
// passes' answer: the product's and the recycle's component flows within 1e-6 of the
// product's flow. The separator splits every component alike, so the loop's steady state
// is the feed's gas split by the drum: the product carries the feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "FlowsheetTesting.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/Separator.h"

using namespace testflowsheet;

namespace {

class SeparatorLoop : public WithSheet {};

std::unique_ptr<TestSheet> drumSeparatorLoop(const std::string& type, double drumT, double split) {
  auto fs = newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("FlashDrum", unit("DRUM"));
  fs->addUnit("Separator", separator("SEP"));
  fs->addStream(type, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(type, stream("MIX"), "M1", "out", "DRUM", "in");
  fs->addStream(type, stream("D"), "DRUM", "out", "SEP", "in");
  fs->addStream(type, stream("PROD"), "SEP", "out1", "sink", "in");
  fs->addStream(type, stream("RECY"), "SEP", "out2", "M1", "in");
  testrouting::setState(dynamic_cast<Stream&>(fs->at("FEED")), 30e5, 195.0, 0.02,
                        {0.05, 0.9, 0.0, 0.05, 0.0});
  auto& drum = dynamic_cast<FlashDrumBase&>(fs->at("DRUM"));
  drum.option = std::string("PT");
  drum.T = Value(drumT, "K");
  drum.P = Value(30e5, "Pa");
  auto& sep = dynamic_cast<Separator&>(fs->at("SEP"));
  for (std::size_t i = 0; i < 5; ++i) sep.outSplit[0][i] = Value(split);
  fs->addCut("RECY");
  return fs;
}

double flow(FlowSheet& fs, const std::string& tag, int i) {
  return testrouting::total(dynamic_cast<Stream&>(fs.at(tag)))
      .ndotcomps[static_cast<std::size_t>(i)]
      .toDouble();
}

struct Counts {
  int cases = 0;
  int failed = 0;          // cases where a mode recorded an error
  int wrongSuccesses = 0;  // modes without an error whose flows are not the passes'
  int passesFailed = 0;    // cases whose passes recorded an error
  std::string failures;    // the failed cases, for the message of a count that moves
};

void solveThreeWays(const std::string& type, double drumT, double split, Counts& n) {
  auto byCalculate = drumSeparatorLoop(type, drumT, split);
  byCalculate->calculate(0);
  auto byPasses = drumSeparatorLoop(type, drumT, split);
  byPasses->setMinSequential(300);
  byPasses->seqTol = Value(1e-10);
  byPasses->go(Calculatable::sequential, 0);
  auto byNewton = drumSeparatorLoop(type, drumT, split);
  byNewton->go(Calculatable::simultaneous, 0);
  ++n.cases;
  if (!byPasses->errors.value.empty()) {
    ++n.passesFailed;
    return;
  }
  const double scale =
      testrouting::total(dynamic_cast<Stream&>(byPasses->at("PROD"))).ndot.toDouble();
  bool failed = false;
  for (FlowSheet* fs :
       {static_cast<FlowSheet*>(byCalculate.get()), static_cast<FlowSheet*>(byNewton.get())}) {
    if (!fs->errors.value.empty()) {
      failed = true;
      continue;
    }
    bool same = true;
    for (const char* tag : {"PROD", "RECY"})
      for (int i = 0; i < 5; ++i)
        same = same && std::fabs(flow(*fs, tag, i) - flow(*byPasses, tag, i)) <= 1e-6 * scale;
    EXPECT_TRUE(same) << type << " " << drumT << " K, split " << split;
    n.wrongSuccesses += !same;
  }
  n.failed += failed;
  if (failed)
    n.failures += " " + type + " " + std::to_string(drumT) + " K " + std::to_string(split);
}

}  // namespace

// The torn recycle starts as a new stream, equal fractions of the five components: a fifth
// of water, which no feed brings. Left in the loop, it held the drum on a split of the gas
// beside a trace of water-rich liquid (three phases where the stream holds two) for some 40
// passes, and the sheet's Newton solves from the planned passes and from passes continued
// ten times as long both ended "exceeded maximum iterations limit". The copy starts from the
// feed's gas: every mode ends on the drum's split of the feed, 93.7 % vapour, the product
// the feed itself, the Newton solve in a few steps.
TEST_F(SeparatorLoop, NaturalGasLoopByNewtonEndsOnThePassesSplit) {
  const char* type = "StreamPengRobinsonLiquidVapor";
  auto byPasses = drumSeparatorLoop(type, 185.0, 0.3);
  byPasses->setMinSequential(300);
  byPasses->seqTol = Value(1e-10);
  byPasses->go(Calculatable::sequential, 0);
  ASSERT_TRUE(byPasses->errors.value.empty()) << byPasses->errors.value.front();
  auto byNewton = drumSeparatorLoop(type, 185.0, 0.3);
  byNewton->go(Calculatable::simultaneous, 0);
  auto byCalculate = drumSeparatorLoop(type, 185.0, 0.3);
  byCalculate->calculate(0);
  const double feed[] = {0.05, 0.9, 0.0, 0.05, 0.0};
  for (TestSheet* fs : {byPasses.get(), byNewton.get(), byCalculate.get()}) {
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(flow(*fs, "PROD", i), 0.02 * feed[i], 1e-9) << i;
    const Phase::Mass* v =
        dynamic_cast<Stream&>(fs->at("D")).findPhase(Orvan::Utility::PhaseIndex::vapor);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->fraction.toDouble(), 0.937012, 1e-6);
  }
  // The sheet's Newton solve from the planned passes.
  EXPECT_LE(byNewton->NITER.value, 15);
}

// Four loops: Peng-Robinson at 185 K with 70 % and 90 % to the product, Soave-Redlich-Kwong at
// 185 K with 30 %, the ideal stream at 185 K with 70 %. The passes solve every one, and so do
// the Newton solves of the sheet, with the passes' answer.
TEST_F(SeparatorLoop, NewtonSolvesGiveThePassesAnswer) {
  struct Case {
    const char* type;
    double drumT, split;
  } cases[] = {
      {"StreamPengRobinsonLiquidVapor", 185.0, 0.7},
      {"StreamPengRobinsonLiquidVapor", 185.0, 0.9},
      {"StreamKwongRedlichSoaveLiquidVapor", 185.0, 0.3},
      {"StreamIdealLiquidVapor", 185.0, 0.7},
  };
  Counts n;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.drumT) + " K, split " +
                 std::to_string(c.split));
    solveThreeWays(c.type, c.drumT, c.split, n);
  }
  EXPECT_EQ(n.cases, 4);
  EXPECT_EQ(n.passesFailed, 0);
  EXPECT_EQ(n.wrongSuccesses, 0);
  EXPECT_EQ(n.failed, 0) << n.failures;
}

// The sweep of the drum's temperature (175, 180, 185, 190 K), the product's split (0.3, 0.7,
// 0.9) and the three families (about a minute and a half): 36 cases, every mode solves each
// with the passes' answer.
TEST_F(SeparatorLoop, DISABLED_SweepOfDrumTemperatureSplitAndFamilies) {
  Counts n;
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                           "StreamIdealLiquidVapor"})
    for (double drumT : {175.0, 180.0, 185.0, 190.0})
      for (double split : {0.3, 0.7, 0.9}) {
        SCOPED_TRACE(std::string(type) + " " + std::to_string(drumT) + " K, split " +
                     std::to_string(split));
        solveThreeWays(type, drumT, split, n);
      }
  EXPECT_EQ(n.cases, 36);
  EXPECT_EQ(n.passesFailed, 0);
  EXPECT_EQ(n.wrongSuccesses, 0);
  EXPECT_EQ(n.failed, 0) << n.failures;
}
