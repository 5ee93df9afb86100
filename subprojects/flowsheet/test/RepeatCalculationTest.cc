// The same flowsheet calculated again after an input change gives what a fresh sheet
// calculated once at the new input gives: the outlet's vapour fraction and temperature to
// 1e-9, or an error where the fresh sheet has one. FEED -> DRUM ("PT") -> D on the kernel's
// components, across the dew point of the feed, in every mode of calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RepeatModes.h"
#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/phases/testing/KernelPcsaft.h"

using namespace usersheets;
using testflowsheet::Mode;
using testflowsheet::modes;
using testflowsheet::WithSheet;

namespace {

// The kernel's components with their PC-SAFT parameters.
class RepeatCalculation : public testflowsheet::WithPcsaftSheet {};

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
  // go(simultaneous) alone from the biogas at 500 K to 300 K: the Newton step of the sheet
  // from the last state across the water's dew point ends dubious, and the calculation goes
  // on from the passes, as a fresh sheet's starts.
  EXPECT_EQ(failed, 0);
}

// The PC-SAFT drum at 30 bar on the natural gas, calculated at 192.82 K (all vapour) and
// then at 181.05 K, where a fresh sheet's outlet is 0.805760 vapour. The Newton solve from
// the last state meets the outlet's equations with the absent liquid on the unstable middle
// root of its pressure equation, all vapour: the outlet's own flash at the drum's T and P
// does not confirm that end, and the solve goes on to the fresh answer in every mode.
TEST_F(RepeatCalculation, PcsaftDrumBelowTheDewPointEqualsAFreshSheet) {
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
    ASSERT_TRUE(clean(*fs)) << recorded(*fs);
    EXPECT_NEAR(vapourFraction(*fs), vapourFraction(*fresh), 1e-9);
  }
}

// The drum on a natural gas at 30 bar taken down from 195 K through the dew point to 170 K,
// one sheet calculated again at each temperature, against a fresh sheet at each, in every
// mode: the same vapour fraction and temperature (1e-9), or an error in both.
namespace {
struct SweepCounts {
  int repeats = 0, differ = 0, bothFail = 0;
};

SweepCounts sweepDrumDown(const std::vector<const char*>& types, const std::vector<double>& feed) {
  const double temperatures[] = {195.0, 190.0, 185.0, 181.05, 178.0, 175.0, 172.0, 170.0};
  const double P = 30e5;
  SweepCounts n;
  for (const char* type : types)
    for (const Mode& m : modes) {
      auto fs = drumSheet(type, feed, temperatures[0], P);
      m.run(*fs);
      EXPECT_TRUE(clean(*fs)) << type << " " << m.name << ": " << recorded(*fs);
      for (std::size_t k = 1; k < std::size(temperatures); ++k) {
        const double T = temperatures[k];
        SCOPED_TRACE(std::string(type) + " " + m.name + " at " + std::to_string(T));
        auto fresh = drumSheet(type, feed, T, P);
        m.run(*fresh);
        drum(*fs, "DRUM").T = Value(T, "K");
        testrouting::setState(s(*fs, "FEED"), P, T + 10.0, 0.02, feed);
        m.run(*fs);
        ++n.repeats;
        if (!clean(*fs) || !clean(*fresh)) {
          const bool both = !clean(*fs) && !clean(*fresh);
          EXPECT_TRUE(both) << "repeat: " << recorded(*fs) << " fresh: " << recorded(*fresh);
          both ? ++n.bothFail : ++n.differ;
          continue;
        }
        const bool same =
            std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-9 &&
            std::fabs(s(*fs, "D").T.toDouble() - s(*fresh, "D").T.toDouble()) <= 1e-9 * T;
        EXPECT_TRUE(same) << vapourFraction(*fs) << " against " << vapourFraction(*fresh);
        if (!same) ++n.differ;
      }
    }
  return n;
}
}  // namespace

// The cubic streams, PC-SAFT and the SRK stream with a solid phase on the kernel's natural
// gas: 4 types, 3 modes, 7 temperatures.
TEST_F(RepeatCalculation, DrumSweptDownThroughTheDewPointEqualsFreshSheets) {
  const SweepCounts n =
      sweepDrumDown({"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                     "StreamPcsaftLiquidVapor", "StreamKwongRedlichSoaveLiquidSolidVapor"},
                    naturalGas);
  EXPECT_EQ(n.repeats, 84);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

namespace {
// GERG-2004 on its own 18 components: the natural gas CH4/N2/CO2 0.9/0.05/0.05.
class RepeatCalculationGerg : public WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    for (ComponentGeneric* c : testmodels::gergComponents()) components.addcomp(c);
  }
};
}  // namespace

TEST_F(RepeatCalculationGerg, DrumSweptDownThroughTheDewPointEqualsFreshSheets) {
  std::vector<double> gas(18, 0.0);
  gas[0] = 0.9, gas[1] = 0.05, gas[2] = 0.05;
  const SweepCounts n = sweepDrumDown({"StreamGerg2004LiquidVapor"}, gas);
  EXPECT_EQ(n.repeats, 21);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

namespace {
// The drum loop of the user sheets on ideal vapour-liquid streams at 30 bar, fed the natural
// gas 10 K above the drum at recycle r; the passes' tolerance tight enough for them to agree
// with a fresh sheet to 1e-9.
std::unique_ptr<TestSheet> idealGasLoop(double r, double drumT) {
  auto fs = drumLoop(r, 1.0, drumT, 30e5, "StreamIdealLiquidVapor");
  fs->seqTol = Value(1e-13);
  fs->sequentialOverride = 400;
  testrouting::setState(s(*fs, "FEED"), 30e5, drumT + 10.0, 0.02, naturalGas);
  return fs;
}
}  // namespace

// A loop of the natural gas through a drum, calculated all vapour at 199 K and again at
// 157.5 K, where a fresh sheet's drum outlet is 0.0759 vapour at recycle 0.01: the Newton
// solve from the all-vapour loop stalls ("plateau", the outlet near 0.93 vapour), and the
// calculation goes on from the passes to the fresh answer. Swept over recycles and a chain
// of temperatures down through the dew point and back, in every mode: the fresh sheet's
// outlet (vapour fraction and temperature to 1e-9, the product flow to 1e-9 of itself), or
// an error in both.
TEST_F(RepeatCalculation, IdealGasLoopTakenFarBelowTheDewPointEqualsFreshSheets) {
  {
    auto fresh = idealGasLoop(0.01, 157.5);
    fresh->calculate(0);
    ASSERT_TRUE(clean(*fresh)) << recorded(*fresh);
    EXPECT_NEAR(vapourFraction(*fresh), 0.0759, 1e-3);
  }
  const double recycles[] = {0.01, 0.5, 0.9};
  const std::vector<double> chains[] = {{199.0, 157.5}, {199.0, 185.0, 170.0, 157.5, 199.0}};
  int repeats = 0, differ = 0, bothFail = 0;
  for (double r : recycles)
    for (const std::vector<double>& chain : chains)
      for (const Mode& m : modes) {
        auto fs = idealGasLoop(r, chain[0]);
        m.run(*fs);
        ASSERT_TRUE(clean(*fs)) << recorded(*fs);
        for (std::size_t k = 1; k < chain.size(); ++k) {
          const double T = chain[k];
          SCOPED_TRACE(std::string(m.name) + " recycle " + std::to_string(r) + " to " +
                       std::to_string(T));
          auto fresh = idealGasLoop(r, T);
          m.run(*fresh);
          drum(*fs, "DRUM").T = Value(T, "K");
          testrouting::setState(s(*fs, "FEED"), 30e5, T + 10.0, 0.02, naturalGas);
          m.run(*fs);
          ++repeats;
          if (!clean(*fs) || !clean(*fresh)) {
            const bool both = !clean(*fs) && !clean(*fresh);
            EXPECT_TRUE(both) << "repeat: " << recorded(*fs) << " fresh: " << recorded(*fresh);
            both ? ++bothFail : ++differ;
            continue;
          }
          const double product = total(*fresh, "PROD").ndot.toDouble();
          const bool same =
              std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-9 &&
              std::fabs(s(*fs, "D").T.toDouble() - s(*fresh, "D").T.toDouble()) <= 1e-9 * T &&
              std::fabs(total(*fs, "PROD").ndot.toDouble() - product) <= 1e-9 * product;
          EXPECT_TRUE(same) << vapourFraction(*fs) << " against " << vapourFraction(*fresh);
          if (!same) ++differ;
        }
      }
  EXPECT_EQ(repeats, 45);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(bothFail, 0);
}

namespace {
// The drum loop of the user sheets at 30 bar on the natural gas of the stream type's
// components, fed 10 K above the drum, recycle 0.5; the passes' tolerance tight enough for
// them to agree with a fresh sheet to 1e-9.
std::unique_ptr<TestSheet> gasLoop(const char* type, const std::vector<double>& gas, double drumT,
                                   bool estimate) {
  auto fs = drumLoop(0.5, 1.0, drumT, 30e5, type);
  fs->seqTol = Value(1e-13);
  fs->sequentialOverride = 400;
  testrouting::setState(s(*fs, "FEED"), 30e5, drumT + 10.0, 0.02, gas);
  if (estimate) testrouting::setState(s(*fs, "RECYbis"), 30e5, drumT + 10.0, 0.01, gas);
  return fs;
}

// One loop per stream type and mode taken down the temperatures, calculated again at each,
// against a fresh loop at each: the drum outlet's vapour fraction and temperature to 1e-9,
// the product flow to 1e-9 of itself, or an error in both.
SweepCounts sweepLoopDown(const std::vector<const char*>& types, const std::vector<double>& gas,
                          const std::vector<double>& temperatures, bool estimate = false) {
  SweepCounts n;
  for (const char* type : types)
    for (const Mode& m : modes) {
      auto fs = gasLoop(type, gas, temperatures[0], estimate);
      m.run(*fs);
      EXPECT_TRUE(clean(*fs)) << type << " " << m.name << ": " << recorded(*fs);
      for (std::size_t k = 1; k < temperatures.size(); ++k) {
        const double T = temperatures[k];
        SCOPED_TRACE(std::string(type) + " " + m.name + " at " + std::to_string(T));
        auto fresh = gasLoop(type, gas, T, estimate);
        m.run(*fresh);
        drum(*fs, "DRUM").T = Value(T, "K");
        testrouting::setState(s(*fs, "FEED"), 30e5, T + 10.0, 0.02, gas);
        m.run(*fs);
        ++n.repeats;
        if (!clean(*fs) || !clean(*fresh)) {
          const bool both = !clean(*fs) && !clean(*fresh);
          EXPECT_TRUE(both) << "repeat: " << recorded(*fs) << " fresh: " << recorded(*fresh);
          both ? ++n.bothFail : ++n.differ;
          continue;
        }
        const double product = total(*fresh, "PROD").ndot.toDouble();
        const bool same =
            std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-9 &&
            std::fabs(s(*fs, "D").T.toDouble() - s(*fresh, "D").T.toDouble()) <= 1e-9 * T &&
            std::fabs(total(*fs, "PROD").ndot.toDouble() - product) <= 1e-9 * product;
        EXPECT_TRUE(same) << vapourFraction(*fs) << " against " << vapourFraction(*fresh);
        if (!same) ++n.differ;
      }
    }
  return n;
}
}  // namespace

// The loop on SRK from 194.07 K to 181.47 K, below the dew point, where the repeat kept the
// mixer outlet all vapour (183.36 K against 186.68 K and 0.971 vapour fresh).
TEST_F(RepeatCalculation, GasLoopTakenBelowTheDewPointEqualsFreshLoops) {
  const SweepCounts n =
      sweepLoopDown({"StreamKwongRedlichSoaveLiquidVapor"}, naturalGas, {194.07, 181.47});
  EXPECT_EQ(n.repeats, 3);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// The same loop on PR, SRK and PC-SAFT down through the dew point to 170 K and back to
// 194.07 K (some two and a half minutes; 36 repeats agreed, none failed).
TEST_F(RepeatCalculation, DISABLED_GasLoopSweptThroughTheDewPointEqualsFreshLoops) {
  const SweepCounts n =
      sweepLoopDown({"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                     "StreamPcsaftLiquidVapor"},
                    naturalGas, {194.07, 181.47, 175.0, 170.0, 194.07});
  EXPECT_EQ(n.repeats, 36);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// The same loop on GERG-2004 over its own 18 components, its torn copy given the gas as an
// estimate: without one it starts as a fresh stream, equal fractions of all 18 components
// (octane and water among them), which the first pass splits into three phases (half a
// minute; 6 repeats agreed, none failed).
TEST_F(RepeatCalculationGerg, DISABLED_GasLoopSweptThroughTheDewPointEqualsFreshLoops) {
  std::vector<double> gas(18, 0.0);
  gas[0] = 0.9, gas[1] = 0.05, gas[2] = 0.05;
  const SweepCounts n = sweepLoopDown({"StreamGerg2004LiquidVapor"}, gas, {194.07, 181.47, 170.0},
                                      /*estimate=*/true);
  EXPECT_EQ(n.repeats, 6);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// The drum held at one temperature and pressure while its feed's composition changes: the
// outlet, all vapour or split at the first feed, ends as a fresh sheet's at the second (1e-9 in
// the vapour fraction), or both end with an error. The drum's outlet keeps its T and P, so
// nothing a flash decided at the first feed may stand for the second.
namespace {
int compositionChangesDiffering(const std::vector<const char*>& types,
                                const std::vector<double>& temperatures,
                                const std::vector<std::vector<double>>& feeds, int& repeats) {
  int differ = 0;
  for (const char* type : types)
    for (const double T : temperatures)
      for (std::size_t a = 0; a < feeds.size(); ++a)
        for (std::size_t b = 0; b < feeds.size(); ++b) {
          if (a == b) continue;
          for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(type) + " " + testing::PrintToString(T) + " K, feed " +
                         std::to_string(a) + " -> " + std::to_string(b) + " " + m.name);
            auto fresh = drumSheet(type, feeds[b], T, 30e5);
            m.run(*fresh);
            auto fs = drumSheet(type, feeds[a], T, 30e5);
            m.run(*fs);
            testrouting::setState(s(*fs, "FEED"), 30e5, T + 10.0, 0.02, feeds[b]);
            m.run(*fs);
            ++repeats;
            const bool freshClean = clean(*fresh), repeatClean = clean(*fs);
            const bool same =
                freshClean == repeatClean &&
                (!freshClean || std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-9);
            EXPECT_TRUE(same) << "fresh " << vapourFraction(*fresh) << " (" << recorded(*fresh)
                              << "), repeat " << vapourFraction(*fs) << " (" << recorded(*fs)
                              << ")";
            if (!same) ++differ;
          }
        }
  return differ;
}

// CO2, CH4, H2O, N2, O2: the natural gas, a CO2-rich gas and one richer still, at 30 bar.
const std::vector<std::vector<double>> drumFeeds = {
    {0.05, 0.9, 0.0, 0.05, 0.0}, {0.3, 0.65, 0.0, 0.05, 0.0}, {0.5, 0.45, 0.0, 0.05, 0.0}};
}  // namespace

TEST_F(RepeatCalculation, FeedCompositionChangedAtTheSameDrumStateEqualsAFreshSheet) {
  int repeats = 0;
  EXPECT_EQ(
      compositionChangesDiffering({"StreamPengRobinsonLiquidVapor"}, {200.0}, drumFeeds, repeats),
      0);
  EXPECT_EQ(repeats, 18);
}

TEST_F(RepeatCalculation, DISABLED_FeedCompositionsSweptAtTheSameDrumStateEqualFreshSheets) {
  std::vector<std::vector<double>> feeds = drumFeeds;
  feeds.push_back({0.15, 0.8, 0.0, 0.05, 0.0});
  feeds.push_back({0.05, 0.85, 0.0, 0.1, 0.0});
  int repeats = 0;
  EXPECT_EQ(compositionChangesDiffering(
                {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"},
                {200.0, 210.0, 220.0, 240.0}, feeds, repeats),
            0);
  EXPECT_EQ(repeats, 480);
}
