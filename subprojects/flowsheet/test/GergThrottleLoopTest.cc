// A GERG-2004 compressor loop with a throttle on its recycle: FEED -> M1 -> MIX -> K
// (compressor to 100 bar) -> KO -> COOL ("PT", 220 K) -> C -> DIV: half to BACK -> VALVE
// ("PH", no duty, 30 bar) -> RECY -> M1 (torn), the rest to PROD; the natural gas CH4/N2/CO2
// 0.9/0.05/0.05, 0.05 kmol/s at 300 K and 30 bar. The cooler's outlet is one dense phase
// (above the mixture's cricondenbar), the throttled recycle two phases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/units/Compressor.h"

using namespace usersheets;

namespace {

class GergThrottleLoop : public testflowsheet::WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    for (ComponentGeneric* c : testmodels::gergComponents()) components.addcomp(c);
  }
};

// The loop with its cooler at coolT; the torn copy given the gas at 220 K and 30 bar as an
// estimate, or left as the tearing made it (a new stream's equal fractions).
std::unique_ptr<TestSheet> throttleLoop(double coolT = 220.0, bool estimate = true,
                                        double seqTol = 1e-12) {
  const char* const type = "StreamGerg2004LiquidVapor";
  std::vector<double> gas(18, 0.0);
  gas[0] = 0.9, gas[1] = 0.05, gas[2] = 0.05;
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Compressor", unit("K"));
  addDrum(*fs, "COOL", "PT", coolT, 0.0, 100e5);
  fs->addUnit("Divider", separator("DIV"));
  addDrum(*fs, "VALVE", "PH", 300.0, 0.0, 30e5);
  fs->addStream(type, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(type, stream("MIX"), "M1", "out", "K", "in");
  fs->addStream(type, stream("KO"), "K", "out", "COOL", "in");
  fs->addStream(type, stream("C"), "COOL", "out", "DIV", "in");
  fs->addStream(type, stream("BACK"), "DIV", "out1", "VALVE", "in");
  fs->addStream(type, stream("RECY"), "VALVE", "out", "M1", "in");
  fs->addStream(type, stream("PROD"), "DIV", "out2", "sink", "in");
  dynamic_cast<Compressor&>(fs->at("K")).P = Value(100e5, "Pa");
  testrouting::setState(s(*fs, "FEED"), 30e5, 300.0, 0.05, gas);
  divide(*fs, "DIV", 0.5);
  fs->addCut("RECY");
  if (estimate) testrouting::setState(s(*fs, "RECYbis"), 30e5, 220.0, 0.01, gas);
  fs->seqTol = Value(seqTol);
  fs->sequentialOverride = 200;
  return fs;
}

double vapourFraction(FlowSheet& fs, const std::string& tag) {
  Phase::Mass* v = s(fs, tag).findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

struct Mode {
  const char* name;
  std::function<void(FlowSheet&)> run;
};
const Mode modes[] = {
    {"calculate", [](FlowSheet& fs) { fs.calculate(0); }},
    {"sequential", [](FlowSheet& fs) { fs.go(Calculatable::sequential, 0); }},
    {"simultaneous", [](FlowSheet& fs) { fs.go(Calculatable::simultaneous, 0); }},
};

// The answer of a solved loop as a fresh sheet's is compared: the throttled recycle's
// temperature and vapour fraction, and the cooler's outlet's molar enthalpy.
struct Answer {
  std::string errors;
  double T = 0.0, vapour = 0.0, H = 0.0;
};
Answer answerOf(FlowSheet& fs) {
  return {recorded(fs), s(fs, "RECY").T.toDouble(), vapourFraction(fs, "RECY"),
          total(fs, "C").H.toDouble()};
}

// Whether two answers agree: the same errors, or the same state to what the passes'
// tolerance of 1e-9 leaves (the cooler's enthalpy, some 9.4e7 J/kmol, to 1e-7 of itself).
bool same(const Answer& a, const Answer& b) {
  if (a.errors != b.errors) return false;
  if (!a.errors.empty()) return true;
  return std::fabs(a.T - b.T) <= 1e-6 * b.T && std::fabs(a.vapour - b.vapour) <= 1e-6 &&
         std::fabs(a.H - b.H) <= 1e-7 * std::fabs(b.H);
}

// Coolers at each of coldT solved fresh by calculate(), and the loop at 220 K solved in each
// of the first nModes modes, then taken to each cooler temperature and solved again in that
// mode: the counts of runs, of edited loops that end as the fresh one (its answer or its
// errors) and of fresh loops that converge. A loop's first solve takes some 30 s, its
// solve after the edit about one.
struct SweepCounts {
  int runs = 0, asFresh = 0, freshConverged = 0;
};
SweepCounts sweepCooler(const std::vector<double>& coldT, std::size_t nModes = std::size(modes)) {
  SweepCounts n;
  for (double T : coldT) {
    auto fresh = throttleLoop(T, true, 1e-9);
    fresh->calculate(0);
    const Answer reference = answerOf(*fresh);
    if (reference.errors.empty()) ++n.freshConverged;
    for (std::size_t m = 0; m < nModes; ++m) {
      const Mode& mode = modes[m];
      SCOPED_TRACE(std::string(mode.name) + " to " + std::to_string(T) + " K");
      auto fs = throttleLoop(220.0, true, 1e-9);
      mode.run(*fs);
      EXPECT_EQ(recorded(*fs), "");
      drum(*fs, "COOL").T = Value(T, "K");
      mode.run(*fs);
      ++n.runs;
      const Answer edited = answerOf(*fs);
      if (same(edited, reference))
        ++n.asFresh;
      else
        ADD_FAILURE() << "edited: " << edited.errors << " T " << edited.T << " vapour "
                      << edited.vapour << " H " << edited.H << "; fresh: " << reference.errors
                      << " T " << reference.T << " vapour " << reference.vapour << " H "
                      << reference.H;
    }
  }
  return n;
}

}  // namespace

// The passes converge (the throttled recycle 0.760 vapour at 180.33 K), and the Newton solve
// of a fresh sheet ends on the same state. The cooler's outlet, one dense phase at 220 K and
// 100 bar, holds its one density root as the absent vapour's density too, beyond the
// vapour's range as the mixture it is first estimated with bounds it; scaled into that
// range the density would come back as a gas's, and the solve would call the outlet a vapour
// of a gas's enthalpy (-7.368e7 against -9.367e7 J/kmol) and end "dubious convergence", the
// valve 1 MW off its energy balance. Whatever the passes and the Newton solve call the one
// phase, its temperature, enthalpy and entropy are the same.
// A torn copy without an estimate holds a new stream's equal fractions of the 18
// components, which split into three phases at its 1 atm and 298.15 K: passes from there
// stop "non decreasing residues" on the compressor's three-phase outlet. The copy starts from
// the gas the feed brings, and the passes end where those from the estimate end (each within
// the tolerance 1e-12 of a pass's change, 1.2e-12 kmol/s apart).
TEST_F(GergThrottleLoop, NewtonSolveAndPassesWithOrWithoutAnEstimateEndOnOneState) {
  auto passes = throttleLoop();
  passes->go(Calculatable::sequential, 0);
  ASSERT_EQ(recorded(*passes), "");
  EXPECT_NEAR(vapourFraction(*passes, "RECY"), 0.760, 1e-3);
  auto fs = throttleLoop();
  fs->calculate(0);
  ASSERT_EQ(recorded(*fs), "");
  EXPECT_NEAR(vapourFraction(*fs, "RECY"), vapourFraction(*passes, "RECY"), 1e-7);
  EXPECT_NEAR(s(*fs, "C").T.toDouble(), s(*passes, "C").T.toDouble(), 1e-9);
  EXPECT_NEAR(total(*fs, "C").H.toDouble(), total(*passes, "C").H.toDouble(), 1.0);
  EXPECT_NEAR(total(*fs, "C").S.toDouble(), total(*passes, "C").S.toDouble(), 1e-3);
  auto unestimated = throttleLoop(220.0, false);
  unestimated->go(Calculatable::sequential, 0);
  ASSERT_EQ(recorded(*unestimated), "");
  EXPECT_NEAR(vapourFraction(*unestimated, "RECY"), vapourFraction(*passes, "RECY"), 1e-7);
  EXPECT_NEAR(total(*unestimated, "C").H.toDouble(), total(*passes, "C").H.toDouble(), 1.0);
  for (int i = 0; i < NCOMPONENTS; ++i)
    EXPECT_NEAR(componentFlow(*unestimated, "PROD", i), componentFlow(*passes, "PROD", i), 1e-10)
        << i;
}

// The cooler moved from 220 K to 200 K (still one dense phase) and calculated again ends as
// a fresh loop at 200 K does. The sweep below takes the loop there in every mode.
TEST_F(GergThrottleLoop, CoolerEditedAndSolvedAgainEndsAsAFreshLoop) {
  const SweepCounts n = sweepCooler({200.0}, 1);
  EXPECT_EQ(n.runs, 1);
  EXPECT_EQ(n.asFresh, 1);
  EXPECT_EQ(n.freshConverged, 1);
}

// The same in every mode at coolers from 190 K (the outlet two-phase) to 260 K (some 10
// minutes).
TEST_F(GergThrottleLoop, DISABLED_CoolerSweptAndSolvedAgainEndsAsAFreshLoop) {
  const SweepCounts n = sweepCooler({190.0, 200.0, 210.0, 230.0, 240.0, 260.0});
  EXPECT_EQ(n.runs, 18);
  EXPECT_EQ(n.asFresh, 18);
  EXPECT_EQ(n.freshConverged, 6);
}
