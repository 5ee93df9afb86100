// Sequential passes over the flowsheets a user builds (UserSheets.h): what the passes' error
// measure and their stop on non-decreasing errors make of loops far from their first
// estimate, and of two nested recycles under each choice of tear streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UserSheets.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

class UserSheetsSequential : public WithSheet {};

const char* const nonDecreasing =
    "flowsheet sequential convergence failure: non decreasing residues;";

// The drum loop with its torn stream estimated at the loop's own scale before it is torn:
// RECY at the drum's state carrying the recycled share of the feed.
std::unique_ptr<TestSheet> drumLoopEstimated(double recycle, double scale) {
  auto fs = drumLoop(recycle, scale);
  fs->removeCut("RECY");
  testrouting::setState(s(*fs, "RECY"), 1e5, 290.0, 0.02 * scale * recycle);
  fs->addCut("RECY");
  return fs;
}

}  // namespace

// A torn stream starts from its state when it is torn. The drum loop leaves RECY at a fresh
// stream's default, 0.154 kmol/s of an equimolar mixture: 770 times the feed at 1/100 of the
// flow. Direct passes shrink that start by the recycle fraction each time, so the recycle's
// composition (and its molar enthalpy) swings from the start's to the loop's own when the
// start's share falls to the feed's, some 30 passes in. The error of a pass sums
// |change| / (|value| + 1) over the torn variables: relative for the enthalpy, absolute for
// flows of 1e-3 kmol/s and less. At this flow the enthalpy's term outweighs the flows' while
// the swing lasts, and the sum rises for eleven passes in a row on a sequence that converges
// monotonically; the passes stop there as they are told to ("non decreasing residues").
// At 1 and 100 times the flow the start is no larger than the loop's flows, or its decaying
// flows dominate the sum, and the error falls. Started at the loop's scale, every loop
// converges at every flow.
TEST_F(UserSheetsSequential, ALoopStartedFarAboveItsFlowStopsOnTheSwingOfItsTornEnthalpy) {
  std::vector<double> error;
  int stop = -1;
  {
    SCOPED_TRACE("pass by pass, 1/100 of the flow, recycle 0.9");
    auto fs = drumLoop(0.9, 0.01);
    fs->setMinSequential(1);
    fs->sequentialOverride = 1;
    std::vector<double> enthalpyTerm, flowTerms, enthalpy;
    for (int pass = 0; pass <= 24; ++pass) {
      fs->go(Calculatable::sequential, 0);
      error.push_back(fs->seqErr.toDouble());
      auto a = fs->assignments().begin();
      ++a;  // the pressure
      enthalpyTerm.push_back((*a)->delta());
      enthalpy.push_back((*a)->LHSP->toDouble());
      double flows = 0.0;
      for (++a; a != fs->assignments().end(); ++a) flows += (*a)->delta();
      flowTerms.push_back(flows);
    }
    // The stop rule applied to the passes one by one: the first pass whose error has stayed
    // above 0.99 of the one before eleven times in a row.
    int rising = 0;
    for (int pass = 1; pass <= 24 && stop < 0; ++pass) {
      rising = error[pass] > 0.99 * error[pass - 1] ? rising + 1 : 0;
      if (rising == 11) stop = pass;
    }
    ASSERT_EQ(stop, 24);
    for (int pass = 2; pass <= stop; ++pass) {
      EXPECT_LT(enthalpy[pass], enthalpy[pass - 1]) << pass;  // no oscillation
      EXPECT_LT(flowTerms[pass], flowTerms[pass - 1]) << pass;
    }
    EXPECT_GT(enthalpyTerm[stop], 0.85 * error[stop]);
  }
  {
    SCOPED_TRACE("the loop itself");
    auto fs = drumLoop(0.9, 0.01);
    fs->setMinSequential(5000);
    fs->go(Calculatable::sequential, 0);
    // Where the rule stops the passes above, at the error they reached there.
    EXPECT_EQ(fs->NITER.value, stop);
    EXPECT_NEAR(fs->seqErr.toDouble(), error[static_cast<std::size_t>(stop)], 1e-12);
    ASSERT_FALSE(fs->errors.value.empty());
    EXPECT_EQ(fs->errors.value.front(), nonDecreasing);
  }
  // Counted: the loops that stop on non-decreasing errors, from the default start, from an
  // estimate at the loop's scale, and by Wegstein's step from the default start.
  const double scales[] = {0.01, 1.0, 100.0};
  const double recycles[] = {0.3, 0.5, 0.7, 0.9, 0.95, 0.99};
  // Wegstein's step: its first ten steps are direct ones.
  std::vector<std::string> stopped[3];
  for (int start = 0; start < 3; ++start)
    for (double scale : scales)
      for (double recycle : recycles) {
        auto fs = start == 1 ? drumLoopEstimated(recycle, scale) : drumLoop(recycle, scale);
        if (start == 2) fs->useWegstein();
        fs->setMinSequential(5000);
        fs->go(Calculatable::sequential, 0);
        const std::string errors = recorded(*fs);
        const std::string name =
            testing::PrintToString(scale) + " " + testing::PrintToString(recycle);
        if (errors.empty()) continue;
        EXPECT_EQ(fs->errors.value.front(), nonDecreasing) << name << ": " << errors;
        stopped[start].push_back(name);
      }
  const std::vector<std::string> fromTheDefault = {"0.01 0.9", "0.01 0.95", "0.01 0.99"};
  EXPECT_EQ(stopped[0], fromTheDefault);
  EXPECT_TRUE(stopped[1].empty()) << testing::PrintToString(stopped[1]);
  const std::vector<std::string> byWegstein = {"0.01 0.99"};
  EXPECT_EQ(stopped[2], byWegstein);
}

namespace {

struct Nested {
  double r1, r2, split;
};

// Passes to 1e-12 over two nested recycles, direct or by Wegstein's step. Returns the errors
// recorded; where none, checks the products against the steady state: SEP's feed E carries
// FEED / (split + (1 - split)(1 - r1)), P1 takes split E and P2 (1 - split)(1 - r1) E.
std::string passes(const Nested& c, char tears, bool wegstein) {
  auto fs = nest2(c.r1, c.r2, c.split, tears);
  if (wegstein) fs->useWegstein();
  fs->setMinSequential(3000);
  fs->seqTol = Value(1e-12);
  fs->go(Calculatable::sequential, 0);
  const std::string errors = recorded(*fs);
  if (!errors.empty()) return errors;
  const double feed = 0.02;
  const double e = feed / (c.split + (1.0 - c.split) * (1.0 - c.r1));
  EXPECT_NEAR(total(*fs, "P1").ndot.toDouble(), c.split * e, 1e-9 * feed);
  EXPECT_NEAR(total(*fs, "P2").ndot.toDouble(), (1.0 - c.split) * (1.0 - c.r1) * e, 1e-9 * feed);
  return errors;
}

}  // namespace

// Two nested recycles under the three tear sets, with recycles at zero (torn copies without
// flow under tear set A), halfway and at 0.9, and SEP sending nothing, half or everything to
// P1 (0.9, 0.9 and half: NestedRecyclesConvergeByWegsteinUnderEveryTearSet): by direct passes
// and by Wegstein's step, every solve ends at the steady state without an error on the sheet,
// its units or its streams.
TEST_F(UserSheetsSequential, NestedRecyclesConvergeByPassesUnderEveryTearSet) {
  const Nested cases[] = {{0.0, 0.0, 0.5}, {0.0, 0.0, 0.0}, {0.0, 0.5, 1.0},
                          {0.5, 0.0, 0.5}, {0.5, 0.5, 0.0}, {0.5, 0.5, 1.0}};
  std::vector<std::string> failed;
  for (const Nested& c : cases)
    for (char tears : {'A', 'B', 'C'})
      for (bool wegstein : {false, true}) {
        const std::string name = std::to_string(c.r1) + " " + std::to_string(c.r2) + " " +
                                 std::to_string(c.split) + " " + tears +
                                 (wegstein ? " Wegstein" : " direct");
        SCOPED_TRACE(name);
        const std::string errors = passes(c, tears, wegstein);
        if (!errors.empty()) failed.push_back(name + ": " + errors);
      }
  EXPECT_TRUE(failed.empty()) << testing::PrintToString(failed);
}

// With SEP sending everything on and both recycles at 0.9 the two loops act as one of gain
// 0.9 + 0.1 x 0.9 = 0.99, the stop's own threshold, and how the error of a pass falls depends
// on which variables carry it. Torn at A and C it falls by 0.9901 a pass near pass 190: the
// passes stop on "non decreasing residues" where, run one by one, the error has stayed above
// 0.99 of the one before eleven times in a row, and not before; torn at R1 and R2 it falls by
// 0.9893 and converges in some 2300 passes. Wegstein's step converges both.
TEST_F(UserSheetsSequential, TwoLoopsWhoseJointGainIsTheStopsThreshold) {
  const Nested c = {0.9, 0.9, 0.0};
  auto fs = nest2(c.r1, c.r2, c.split, 'C');
  fs->setMinSequential(3000);
  fs->seqTol = Value(1e-12);
  fs->go(Calculatable::sequential, 0);
  EXPECT_EQ(recorded(*fs), std::string("FS: ") + nonDecreasing + "; ");
  const int stop = fs->NITER.value;
  EXPECT_GT(stop, 150);
  auto stepped = nest2(c.r1, c.r2, c.split, 'C');
  stepped->setMinSequential(1);
  stepped->sequentialOverride = 1;
  stepped->seqTol = Value(1e-12);
  std::vector<double> error;
  for (int pass = 0; pass <= stop; ++pass) {
    stepped->go(Calculatable::sequential, 0);
    error.push_back(stepped->seqErr.toDouble());
  }
  EXPECT_NEAR(fs->seqErr.toDouble(), error.back(), 1e-12);
  int rising = 0;
  for (int pass = 1; pass <= stop; ++pass) {
    rising = error[pass] > 0.99 * error[pass - 1] ? rising + 1 : 0;
    if (pass < stop) {
      EXPECT_LT(rising, 11) << pass;
    }
  }
  EXPECT_GE(rising, 11);
  EXPECT_EQ(passes(c, 'C', true), "");
  EXPECT_EQ(passes(c, 'A', false), "");
  EXPECT_EQ(passes(c, 'A', true), "");
}

// A feed without water, nitrogen and oxygen, given to a fresh sheet or to one solved with the
// full feed (and the full feed given back), at recycle 0 (torn copies without any flow under
// the drum and heater loops and tear set A) and 0.5: the passes, direct and by Wegstein's
// step, end without an error on the sheet, its units or its streams, at the balance of the
// feed. Counted: the solves with errors.
TEST_F(UserSheetsSequential, DryFeedsAndEmptyRecyclesPassWithoutAnError) {
  const std::vector<double> dry = {0.4, 0.6, 0.0, 0.0, 0.0};
  std::vector<std::string> failed;
  for (int kind = 0; kind < 5; ++kind)
    for (double recycle : {0.0, 0.5})
      for (bool wegstein : {false, true})
        for (bool later : {false, true}) {
          const std::string name = std::to_string(kind) + " " + std::to_string(recycle) +
                                   (wegstein ? " Wegstein" : " direct") +
                                   (later ? " recalculated" : " fresh");
          SCOPED_TRACE(name);
          auto fs = kind == 0   ? drumLoop(recycle)
                    : kind == 1 ? heaterLoop(recycle)
                                : nest2(recycle, recycle, 0.5, static_cast<char>('A' + kind - 2));
          const double feed = total(*fs, "FEED").ndot.toDouble();
          if (wegstein) fs->useWegstein();
          fs->setMinSequential(3000);
          fs->seqTol = Value(1e-12);
          auto solve = [&](const std::vector<double>& x) {
            testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, feed, x);
            fs->go(Calculatable::sequential, 0);
            const std::string errors = recorded(*fs);
            if (!errors.empty()) failed.push_back(name + ": " + errors);
            // Every product together carries the feed, each component on its own.
            const std::vector<std::string> products =
                kind == 0   ? std::vector<std::string>{"PROD", "LIQ"}
                : kind == 1 ? std::vector<std::string>{"PROD"}
                            : std::vector<std::string>{"P1", "P2"};
            for (int i = 0; i < NCOMPONENTS; ++i) {
              double out = 0.0;
              for (const std::string& tag : products) out += componentFlow(*fs, tag, i);
              EXPECT_NEAR(out, feed * x[static_cast<std::size_t>(i)], 1e-9 * feed) << i;
            }
          };
          if (later) solve(testrouting::kernelFeed);
          solve(dry);
          if (later) solve(testrouting::kernelFeed);
        }
  EXPECT_TRUE(failed.empty()) << testing::PrintToString(failed);
}

// calculate() on the nested recycles above: every solve converges to the steady state. The
// loops carry enthalpy flows: a straight Newton step that moves each torn copy's molar
// enthalpy as if its flows stayed sends the copy's temperature far off where the step
// changes the torn flows much ("NaN encountered", "the Newton step is zero away from a
// solution", a plateau or 200 iterations; tear set C at (0.9, 0.9, 0) the hardest).
TEST_F(UserSheetsSequential, NestedRecyclesConvergeSimultaneouslyUnderEveryTearSet) {
  const Nested cases[] = {{0.0, 0.0, 0.5}, {0.0, 0.0, 0.0}, {0.0, 0.5, 1.0}, {0.5, 0.0, 0.5},
                          {0.5, 0.5, 0.0}, {0.9, 0.9, 0.5}, {0.9, 0.9, 0.0}};
  std::vector<std::string> failed;
  for (const Nested& c : cases)
    for (char tears : {'A', 'B', 'C'}) {
      const std::string name = std::to_string(c.r1) + " " + std::to_string(c.r2) + " " +
                               std::to_string(c.split) + " " + tears;
      SCOPED_TRACE(name);
      auto fs = nest2(c.r1, c.r2, c.split, tears);
      fs->calculate(0);
      const std::string errors = recorded(*fs);
      if (!errors.empty()) {
        failed.push_back(name + ": " + errors);
        continue;
      }
      const double e = 0.02 / (c.split + (1.0 - c.split) * (1.0 - c.r1));
      EXPECT_NEAR(total(*fs, "P1").ndot.toDouble(), c.split * e, 1e-9 * 0.02);
    }
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed: " << testing::PrintToString(failed);
}
