// The drum loop held at one temperature and 30 bar while its feed's composition changes:
// calculated at one feed, then at another, it ends as a fresh loop at the second does (the
// drum outlet's vapour fraction to 1e-7, the product's temperature to 1e-6 K), or both end
// with an error. The drum's outlet keeps the drum's set point whatever the feed, so an
// absent phase decided for the first feed must not stand for the second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "RepeatModes.h"
#include "UserSheets.h"

using namespace usersheets;
using testflowsheet::Mode;
using testflowsheet::modes;

namespace {

class DrumLoopRepeat : public testflowsheet::WithSheet {};

constexpr double drumP = 30e5;

// CO2, CH4, H2O, N2, O2: a natural gas, two CO2-rich gases, a leaner and a nitrogen-rich gas.
const std::vector<std::vector<double>> feeds = {{0.05, 0.9, 0.0, 0.05, 0.0},
                                                {0.3, 0.65, 0.0, 0.05, 0.0},
                                                {0.5, 0.45, 0.0, 0.05, 0.0},
                                                {0.15, 0.8, 0.0, 0.05, 0.0},
                                                {0.05, 0.85, 0.0, 0.1, 0.0}};

std::unique_ptr<TestSheet> loop(const char* type, double T, const std::vector<double>& feed) {
  auto fs = drumLoop(0.5, 1.0, T, drumP, type);
  testrouting::setState(s(*fs, "FEED"), drumP, T + 10.0, 0.02, feed);
  return fs;
}

double vapourFraction(FlowSheet& fs) {
  Phase::Mass* v = s(fs, "D").findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

// One repeat: the feed a, then b, against a fresh loop at b.
struct Repeat {
  const char* type;
  double T;
  std::size_t a, b;
};

struct Counts {
  int repeats = 0, differ = 0, bothFail = 0;
};

void runRepeat(const Repeat& r, const Mode& m, Counts& n) {
  SCOPED_TRACE(std::string(r.type) + " " + testing::PrintToString(r.T) + " K, feed " +
               std::to_string(r.a) + " -> " + std::to_string(r.b) + " " + m.name);
  auto fresh = loop(r.type, r.T, feeds[r.b]);
  m.run(*fresh);
  auto fs = loop(r.type, r.T, feeds[r.a]);
  m.run(*fs);
  testrouting::setState(s(*fs, "FEED"), drumP, r.T + 10.0, 0.02, feeds[r.b]);
  m.run(*fs);
  ++n.repeats;
  const std::string freshErrors = recorded(*fresh), repeatErrors = recorded(*fs);
  const bool freshClean = freshErrors.empty(), repeatClean = repeatErrors.empty();
  bool same = freshClean == repeatClean;
  if (same && freshClean)
    same = std::fabs(vapourFraction(*fs) - vapourFraction(*fresh)) <= 1e-7 &&
           std::fabs(s(*fs, "PROD").T.toDouble() - s(*fresh, "PROD").T.toDouble()) <= 1e-6;
  if (!freshClean && !repeatClean) ++n.bothFail;
  EXPECT_TRUE(same) << "fresh " << vapourFraction(*fresh) << " (" << freshErrors << "), repeat "
                    << vapourFraction(*fs) << " (" << repeatErrors << ")";
  if (!same) ++n.differ;
}

}  // namespace

// The repeats a hold remembered from the first feed's flash sends astray: on Peng-Robinson
// at 200 K feeds 1 -> 0, 2 -> 4 and 3 -> 4 and at 220 K 2 -> 3, on SRK at 200 K 2 -> 4 and
// at 210 K 2 -> 0, whose Newton solves end "convergence on deltax; dubious convergence"
// where the fresh loop solves (12 of these 18 repeats, in calculate() and
// go(simultaneous); 42 of the sweep's 480).
TEST_F(DrumLoopRepeat, FeedChangedAtTheDrumStateEqualsAFreshLoop) {
  const Repeat repeats[] = {
      {"StreamPengRobinsonLiquidVapor", 200.0, 1, 0},
      {"StreamPengRobinsonLiquidVapor", 200.0, 2, 4},
      {"StreamPengRobinsonLiquidVapor", 200.0, 3, 4},
      {"StreamPengRobinsonLiquidVapor", 220.0, 2, 3},
      {"StreamKwongRedlichSoaveLiquidVapor", 200.0, 2, 4},
      {"StreamKwongRedlichSoaveLiquidVapor", 210.0, 2, 0},
  };
  Counts n;
  for (const Repeat& r : repeats)
    for (const Mode& m : modes) runRepeat(r, m, n);
  EXPECT_EQ(n.repeats, 18);
  EXPECT_EQ(n.differ, 0);
}

// Both cubics, four temperatures, every ordered pair of the five feeds, three modes.
TEST_F(DrumLoopRepeat, DISABLED_FeedsSweptAtTheDrumStateEqualFreshLoops) {
  Counts n;
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"})
    for (const double T : {200.0, 210.0, 220.0, 240.0})
      for (std::size_t a = 0; a < feeds.size(); ++a)
        for (std::size_t b = 0; b < feeds.size(); ++b)
          if (a != b)
            for (const Mode& m : modes) runRepeat({type, T, a, b}, m, n);
  EXPECT_EQ(n.repeats, 480);
  EXPECT_EQ(n.differ, 0);
}
