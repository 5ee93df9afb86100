// Flowsheets as a user builds them (UserSheets.h), solved sequentially, by Wegstein's method
// and simultaneously: what a converged solution closes and what a failed one records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "UserSheets.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

class UserSheets : public WithSheet {};

// Inlets minus outlets of a mixer's enthalpy flows, W.
double mixerGap(FlowSheet& fs, const std::vector<std::string>& in, const std::string& out) {
  double gap = -enthalpyFlow(fs, out);
  for (const std::string& tag : in) gap += enthalpyFlow(fs, tag);
  return gap;
}

}  // namespace

// The state a simultaneous solve leaves is the one its residuals were judged at: every
// stream's phases carry its total enthalpy, the mixer and the drum close their balances and
// the sheet its own, and the answer is that of sequential passes run to their rounding.
// Each stream derives its phases from its flash's split; the split must follow the unknowns
// of the evaluation, else the mixer's outlet lags one Newton step behind its inlets.
TEST_F(UserSheets, ASimultaneousSolveLeavesTheStateItsResidualsWereJudgedAt) {
  for (double recycle : {0.5, 0.9}) {
    SCOPED_TRACE(recycle);
    auto fs = drumLoop(recycle);
    fs->calculate(0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    const double scale = std::fabs(enthalpyFlow(*fs, "FEED"));
    const PhaseGap gap = phaseGap(*fs);
    EXPECT_LT(gap.relative, 1e-12) << gap.tag;
    EXPECT_NEAR(mixerGap(*fs, {"FEED", "RECYbis"}, "MIX"), 0.0, 1e-10 * scale);
    const double duty = drum(*fs, "DRUM").duty.toDouble();
    EXPECT_NEAR(enthalpyFlow(*fs, "MIX") - enthalpyFlow(*fs, "D") - duty, 0.0, 1e-10 * scale);
    EXPECT_NEAR(
        enthalpyFlow(*fs, "FEED") - enthalpyFlow(*fs, "PROD") - enthalpyFlow(*fs, "LIQ") - duty,
        0.0, 1e-9 * scale);

    auto sequential = drumLoop(recycle);
    sequential->setMinSequential(3000);
    sequential->seqTol = Value(1e-14);
    sequential->go(Calculatable::sequential, 0);
    ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
    for (const char* tag : {"PROD", "LIQ", "RECY"})
      for (int i = 0; i < NCOMPONENTS; ++i)
        EXPECT_NEAR(componentFlow(*fs, tag, i), componentFlow(*sequential, tag, i),
                    1e-10 * total(*fs, tag).ndot.toDouble())
            << tag << " " << i;
  }
}

// The last step of converged sequential passes moves the torn copy to what the last pass
// computed: the copy is flashed again, its total flow the sum of its component flows and its
// phases carrying its enthalpy.
TEST_F(UserSheets, ConvergedSequentialPassesLeaveTheTornCopyConsistent) {
  for (double recycle : {0.5, 0.9}) {
    SCOPED_TRACE(recycle);
    auto fs = drumLoop(recycle);
    fs->setMinSequential(3000);
    fs->go(Calculatable::sequential, 0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    const auto& copy = total(*fs, "RECYbis");
    double sum = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i) sum += componentFlow(*fs, "RECYbis", i);
    EXPECT_NEAR(copy.ndot.toDouble(), sum, 1e-14 * sum);
    const PhaseGap gap = phaseGap(*fs);
    EXPECT_LT(gap.relative, 1e-12) << gap.tag;
  }
}

namespace {

enum class Mode { sequential, wegstein, simultaneous };

struct Outcome {
  bool converged = false;
  double massGap = 0.0;    // largest component balance over the sheet, relative to the feed
  double energyGap = 0.0;  // energy balance over the sheet, relative to the loop's enthalpy flow
  std::vector<double> product;  // PROD's component flows
  int iterations = 0;           // the sheet's sequential passes, or its last Newton solve's steps
};

// The loop solved in one mode: sequential passes to 1e-12 (at most 4000), the same with
// Wegstein's step, or calculate's passes and Newton solve.
Outcome solve(bool drumSheet, double recycle, Mode mode) {
  auto fs = drumSheet ? drumLoop(recycle) : heaterLoop(recycle);
  if (mode == Mode::simultaneous) {
    fs->calculate(0);
  } else {
    if (mode == Mode::wegstein) fs->useWegstein();
    fs->setMinSequential(6000);
    fs->seqTol = Value(1e-14);
    fs->go(Calculatable::sequential, 0);
  }
  Outcome o;
  o.iterations = fs->NITER.value;
  o.converged = fs->errors.value.empty();
  const std::vector<std::string> products =
      drumSheet ? std::vector<std::string>{"PROD", "LIQ"} : std::vector<std::string>{"PROD"};
  const char* unit = drumSheet ? "DRUM" : "HEAT";
  const double feed = total(*fs, "FEED").ndot.toDouble();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    double gap = componentFlow(*fs, "FEED", i);
    for (const std::string& tag : products) gap -= componentFlow(*fs, tag, i);
    o.massGap = std::max(o.massGap, std::fabs(gap) / feed);
    o.product.push_back(componentFlow(*fs, "PROD", i));
  }
  double energy = enthalpyFlow(*fs, "FEED") - drum(*fs, unit).duty.toDouble();
  for (const std::string& tag : products) energy -= enthalpyFlow(*fs, tag);
  // Relative to the enthalpy flow through the loop, which each unit's balance closes to
  // its own tolerance: at recycle 0.99 it is a hundred times the feed's.
  o.energyGap = std::fabs(energy) /
                std::max(std::fabs(enthalpyFlow(*fs, "FEED")), std::fabs(enthalpyFlow(*fs, "MIX")));
  return o;
}

}  // namespace

// Recycle fractions 0 ... 0.99 of the drum and the heater loop in the three modes: a loop
// that ends without an error closes its component and energy balances to 1e-9 and agrees
// with the other modes that converged to 1e-8 of the product flow; one that does not
// records an error (the outcome is then not read). Each stays within its mode's bound on
// iterations: at 0.99 the passes take some 2,800 and Wegstein's some 470, the last Newton
// solve of calculate at most 42 steps. Counted: the solves that end with an error.
TEST_F(UserSheets, RecycleSweepInThreeModes) {
  const double recycles[] = {0.0, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99};
  const char* names[] = {"sequential", "Wegstein", "simultaneous"};
  const int mostIterations[] = {3500, 600, 60};
  int failed[2][3] = {{0, 0, 0}, {0, 0, 0}};
  std::vector<std::string> failures;
  for (bool drumSheet : {true, false})
    for (double recycle : recycles) {
      SCOPED_TRACE(std::string(drumSheet ? "drum" : "heater") + " loop at recycle " +
                   std::to_string(recycle));
      std::vector<Outcome> outcomes;
      for (Mode mode : {Mode::sequential, Mode::wegstein, Mode::simultaneous}) {
        SCOPED_TRACE(names[static_cast<int>(mode)]);
        Outcome o = solve(drumSheet, recycle, mode);
        EXPECT_LE(o.iterations, mostIterations[static_cast<int>(mode)]);
        if (!o.converged) {
          ++failed[drumSheet ? 0 : 1][static_cast<int>(mode)];
          failures.push_back(std::string(drumSheet ? "drum " : "heater ") +
                             names[static_cast<int>(mode)] + " " + std::to_string(recycle));
        } else {
          EXPECT_LT(o.massGap, 1e-9);
          EXPECT_LT(o.energyGap, 1e-9);
        }
        outcomes.push_back(std::move(o));
      }
      for (std::size_t a = 0; a < outcomes.size(); ++a)
        for (std::size_t b = a + 1; b < outcomes.size(); ++b) {
          if (!outcomes[a].converged || !outcomes[b].converged) continue;
          double scale = 0.0;
          for (double v : outcomes[a].product) scale += v;
          for (int i = 0; i < NCOMPONENTS; ++i)
            EXPECT_NEAR(outcomes[a].product[i], outcomes[b].product[i], 1e-8 * scale)
                << names[a] << " against " << names[b] << ", component " << i;
        }
    }
  // Every loop converges in every mode. The Newton solve of the drum and the heater loop at
  // 0.99 stalls after five passes (the step cap and the torn enthalpy's remainder keep its
  // steps small); calculate runs the passes on and solves again.
  const int expected[2][3] = {{0, 0, 0}, {0, 0, 0}};
  for (int s = 0; s < 2; ++s)
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(failed[s][m], expected[s][m]) << (s == 0 ? "drum" : "heater") << " " << names[m]
                                              << ": " << testing::PrintToString(failures);
}

// The inerts leave only by the purge: at steady state each leaves at its feed, 2e-5 kmol/s.
// The passes measure a flow absolutely (|change| / (|flow| + 1)), so with the default
// tolerance 1e-6 they end with the inerts some 2e-5 to 5e-5 of themselves off at purges of
// 0.5 to 0.1, and at purges of 0.05 to 0.01, where the inerts converge by a factor of 0.95
// to 0.99 a pass, the passes stop "non decreasing residues" with the inerts 12 to 37 times
// off: limits the README names. To a tolerance of 1e-13 the balance closes to 1e-9.
TEST_F(UserSheets, PurgedInertsLeaveAtTheirFeedToTheTolerance) {
  struct Case {
    double purge, seqTol;
    double highest;  // the inerts' relative error where the passes converge
  };
  const Case cases[] = {{0.5, 1e-6, 1e-4},  {0.3, 1e-6, 1e-4},  {0.2, 1e-6, 1e-4},
                        {0.1, 1e-6, 1e-4},  {0.05, 1e-6, 1e-4}, {0.02, 1e-6, 1e-4},
                        {0.01, 1e-6, 1e-4}, {0.5, 1e-13, 1e-9}, {0.1, 1e-13, 1e-9}};
  int stopped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.purge) + " " + testing::PrintToString(c.seqTol));
    auto fs = purgeLoop(c.purge);
    fs->setMinSequential(5000);
    fs->seqTol = Value(c.seqTol);
    fs->go(Calculatable::sequential, 0);
    const bool stops = !fs->errors.value.empty();
    if (stops) {
      ++stopped;
      EXPECT_EQ(fs->errors.value.front(),
                "flowsheet sequential convergence failure: non decreasing residues;");
      EXPECT_EQ(c.seqTol, 1e-6);
      EXPECT_LE(c.purge, 0.05);
    }
    for (int i : {3, 4}) {
      const double error = std::fabs(componentFlow(*fs, "PURGE", i) / 2e-5 - 1.0);
      EXPECT_LT(error, stops ? 40.0 : c.highest) << i;
    }
  }
  EXPECT_LE(stopped, 3);
}

// A feed without water, nitrogen and oxygen: their flows in the loop are traces that the
// passes bring towards zero. Wegstein's step must not take a trace below zero (-1e-36), or
// the stream it feeds has negative fractions and records "flash mass fraction not a valid
// number" on a loop that converged. No unit or stream of the converged loops records an error.
TEST_F(UserSheets, WegsteinLeavesNoTraceFlowBelowZero) {
  const std::vector<double> dry = {0.4, 0.6, 0.0, 0.0, 0.0};
  for (bool drumSheet : {true, false})
    for (double recycle : {0.5, 0.9}) {
      SCOPED_TRACE(std::string(drumSheet ? "drum" : "heater") + " loop at recycle " +
                   std::to_string(recycle));
      auto fs = drumSheet ? drumLoop(recycle) : heaterLoop(recycle);
      testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, drumSheet ? 0.02 : 0.1, dry);
      fs->useWegstein();
      fs->setMinSequential(500);
      fs->go(Calculatable::sequential, 0);
      ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
      for (Node& child : fs->children()) {
        const auto* model = dynamic_cast<const Model*>(&child);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->errors.value.empty())
            << child.tag() << ": " << model->errors.value.front();
      }
      for (int i = 2; i < NCOMPONENTS; ++i) EXPECT_GE(componentFlow(*fs, "RECYbis", i), 0.0) << i;
    }
}

// Two nested recycles (0.9 and 0.9 around a split of 0.5) under each of three tear sets:
// Wegstein's bounded step converges every set to the answer of direct passes. At steady
// state P1 takes half of SEP's feed E and P2 a tenth of the other half: P1 = 0.5 E / 0.55 E
// = 1/1.1 of the feed.
TEST_F(UserSheets, NestedRecyclesConvergeByWegsteinUnderEveryTearSet) {
  for (char tears : {'A', 'B', 'C'}) {
    SCOPED_TRACE(tears);
    std::vector<double> p1[2];
    for (bool wegstein : {false, true}) {
      auto fs = nest2(0.9, 0.9, 0.5, tears);
      if (wegstein) fs->useWegstein();
      fs->setMinSequential(3000);
      fs->seqTol = Value(1e-13);
      fs->go(Calculatable::sequential, 0);
      ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
      if (wegstein) {
        EXPECT_LT(fs->NITER.value, 200);
      }
      for (int i = 0; i < NCOMPONENTS; ++i) p1[wegstein].push_back(componentFlow(*fs, "P1", i));
      EXPECT_NEAR(total(*fs, "P1").ndot.toDouble(), 0.02 / 1.1, 1e-9 * 0.02);
    }
    for (int i = 0; i < NCOMPONENTS; ++i) EXPECT_NEAR(p1[1][i], p1[0][i], 1e-10) << i;
  }
}

namespace {

// The purge loop at steady state: SEP's feed M = F / (1 - 0.1 (1 - purge)) for CO2, CH4 and
// H2O, 90 % of it to PROD and a tenth of the rest to PURGE; each inert leaves by the purge at
// its feed. calculate's passes and Newton solve must reach it.
void expectPurgeLoopSolved(double purge) {
  SCOPED_TRACE(purge);
  auto fs = purgeLoop(purge);
  fs->calculate(0);
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  if (!fs->errors.value.empty()) return;
  const double feed = 0.02;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double f = feed * testrouting::kernelFeed[static_cast<std::size_t>(i)];
    const bool inert = i >= 3;
    const double m = inert ? 0.0 : f / (1.0 - 0.1 * (1.0 - purge));
    EXPECT_NEAR(componentFlow(*fs, "PROD", i), 0.9 * m, 1e-8 * feed) << i;
    EXPECT_NEAR(componentFlow(*fs, "PURGE", i), inert ? f : 0.1 * purge * m, 1e-8 * feed) << i;
    EXPECT_NEAR(componentFlow(*fs, "FEED", i) - componentFlow(*fs, "PROD", i) -
                    componentFlow(*fs, "PURGE", i),
                0.0, 1e-9 * feed)
        << i;
  }
  const double scale = std::fabs(enthalpyFlow(*fs, "FEED"));
  EXPECT_NEAR(mixerGap(*fs, {"FEED", "RECYbis"}, "MIX"), 0.0, 1e-9 * scale);
}

}  // namespace

// calculate() on the purge loop from a purge of 0.5 down to 1e-4 reaches the steady state.
// Five passes leave the inerts 5 to 50 times their solution, and at the small purges the
// passes converge by 1 - purge a pass and stop on their non-decreasing counter far from it.
// A stream's molar enthalpy is its enthalpy flow over its total flow, so the torn enthalpy's
// residual is rational in the torn flows: a Newton step that moves the torn molar enthalpy
// as if the flows stayed leaves it a remainder of the order of the flows' change times the
// enthalpy's, which sends the copy's temperature far off; the step moves the torn enthalpy
// flow along with the flows. After a failed solve calculate continues the passes to ten
// times as many and solves again from there.
TEST_F(UserSheets, PurgeLoopConvergesSimultaneously) {
  for (double purge : {0.5, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0001})
    expectPurgeLoopSolved(purge);
}

// A recalculation after the heater's duty changes from -5e4 to -1.5e5 W starts the Newton
// solve from the last solution and must take no more iterations than a fresh sheet's solve
// (10 at least), to the fresh sheet's answer. The whole step moves the heater's outlet some
// 30 K and leaves the torn enthalpy a remainder of 6e4 J/kmol (Cp varying over the step):
// 0.6 at the torn enthalpy's weight of 1e-5 per J/kmol, against a start whose largest
// residual is the heater flash's relative 0.0026, some 2000 times lighter per J/kmol at
// H = 1.9e8 J/kmol. f rises on a step that the next one shows to contract by some 15 times;
// a search that refuses it keeps a tenth of each step (113 to 200 iterations, or a failure).
TEST_F(UserSheets, HeaterDutyChangeRecalculatesAsFastAsAFreshSheet) {
  for (double recycle : {0.5, 0.7, 0.9, 0.95}) {
    SCOPED_TRACE(recycle);
    auto fresh = heaterLoop(recycle, -1.5e5);
    fresh->calculate(0);
    ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
    auto fs = heaterLoop(recycle);
    fs->calculate(0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    drum(*fs, "HEAT").duty = Value(-1.5e5, "W");
    fs->calculate(0);
    EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    EXPECT_LE(fs->NITER.value, std::max(fresh->NITER.value, 10));
    EXPECT_NEAR(s(*fs, "H").T.toDouble(), s(*fresh, "H").T.toDouble(), 1e-8 * 300.0);
  }
}

// Recalculations around the one above: the heater loop after its duty moves from -5e4 W to
// each of three others, the drum loop after its temperature moves from 290 K to each of two
// others, at recycle fractions 0.5, 0.9 and 0.99. Each recalculation ends without an error
// at the fresh sheet's answer (PROD's flows to 1e-8, its temperature to 1e-8 of 300 K);
// counted: those that take more Newton iterations than the fresh sheet's solve (10 at
// least), at most three. Two whose whole steps do not contract enough to be taken against
// f: the drum loop cooled to 270 K at 0.5 (12 iterations against 7; the next step 0.75 to 2
// times the last) and the heater loop at 0.99 cooled by 3e5 W (33 against 5). And the drum
// loop cooled to 270 K at 0.99 (19 against 12), whose fresh solve the whole steps along the
// torn enthalpy flow take in 12 iterations (straight steps take 80).
TEST_F(UserSheets, RecalculationsAfterAnInputChangeSweep) {
  const double recycles[] = {0.5, 0.9, 0.99};
  int slow = 0, failed = 0, cases = 0;
  std::vector<std::string> named;
  for (bool drumSheet : {false, true}) {
    const std::vector<double> inputs =
        drumSheet ? std::vector<double>{270.0, 310.0} : std::vector<double>{-1e4, -3e5, 2e4};
    for (double recycle : recycles)
      for (double input : inputs) {
        const std::string name = std::string(drumSheet ? "drum " : "heater ") +
                                 std::to_string(recycle) + " " + std::to_string(input);
        SCOPED_TRACE(name);
        auto set = [&](FlowSheet& fs) {
          if (drumSheet)
            drum(fs, "DRUM").T = Value(input, "K");
          else
            drum(fs, "HEAT").duty = Value(input, "W");
        };
        auto fresh = drumSheet ? drumLoop(recycle) : heaterLoop(recycle);
        set(*fresh);
        fresh->calculate(0);
        auto fs = drumSheet ? drumLoop(recycle) : heaterLoop(recycle);
        fs->calculate(0);
        ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
        set(*fs);
        fs->calculate(0);
        ++cases;
        const bool clean = fs->errors.value.empty();
        EXPECT_EQ(clean, fresh->errors.value.empty());
        if (!clean) {
          ++failed;
          named.push_back(name + " failed");
          continue;
        }
        if (fs->NITER.value > std::max(fresh->NITER.value, 10)) {
          ++slow;
          named.push_back(name + " " + std::to_string(fs->NITER.value) + " against " +
                          std::to_string(fresh->NITER.value));
        }
        const double flow = total(*fresh, "PROD").ndot.toDouble();
        for (int i = 0; i < NCOMPONENTS; ++i)
          EXPECT_NEAR(componentFlow(*fs, "PROD", i), componentFlow(*fresh, "PROD", i), 1e-8 * flow);
        EXPECT_NEAR(s(*fs, "PROD").T.toDouble(), s(*fresh, "PROD").T.toDouble(), 1e-8 * 300.0);
      }
  }
  EXPECT_EQ(cases, 15);
  EXPECT_EQ(failed, 0) << testing::PrintToString(named);
  EXPECT_LE(slow, 3) << testing::PrintToString(named);
}

namespace {

// The answer a solve of the sheet must end on: its sequential passes run to their rounding.
void passToRounding(TestSheet& fs) {
  fs.setMinSequential(20000);
  fs.seqTol = Value(1e-14);
  fs.go(Calculatable::sequential, 0);
  EXPECT_TRUE(fs.errors.value.empty()) << fs.errors.value.front();
}

// Whether PROD's component flows and enthalpy flow agree with the reference's to 1e-10 of
// their scale.
bool sameProduct(FlowSheet& fs, FlowSheet& reference) {
  const double scale = total(reference, "PROD").ndot.toDouble();
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (std::fabs(componentFlow(fs, "PROD", i) - componentFlow(reference, "PROD", i)) >
        1e-10 * scale)
      return false;
  return std::fabs(enthalpyFlow(fs, "PROD") - enthalpyFlow(reference, "PROD")) <=
         1e-10 * std::fabs(enthalpyFlow(reference, "PROD"));
}

}  // namespace

// A nested flowsheet solved sequentially as one block inside the outer recycle, in a first
// calculation: its products are those of sequential passes run to their rounding, so the
// outer Newton solve must end converged, without a recorded error, on the answer of those
// passes. The block's products carry their derivatives with respect to its feeds, so the
// Newton solve converges as Newton solves do from the five passes of a first calculation
// where the loop lets them come near (from passes converged to the default tolerance:
// NestedBlocksOverTheRecycleFractions). At 0.8 and above those five passes leave the torn
// stream far off (its inerts at 100 times their answer, its enthalpy 2 % off) and the Newton
// solve from there fails; calculate() then runs longer passes and solves again. A block
// whose results are constants in the Jacobian turns the solve into direct substitution
// around the loop, which ends "dubious convergence" on the noise its units' tolerances leave.
TEST_F(UserSheets, ANestedSheetSolvedAsABlockConvergesInsideARecycle) {
  struct Case {
    double recycle;
    int iterations;
  };
  const Case cases[] = {{0.3, 8}, {0.5, 10}, {0.7, 15}, {0.8, 15}, {0.9, 15}, {0.95, 15}};
  int converged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recycle);
    auto fs = nestedSheetLoop(c.recycle);
    fs->calculate(0);
    auto sequential = nestedSheetLoop(c.recycle);
    passToRounding(*sequential);
    const bool clean = fs->errors.value.empty();
    EXPECT_TRUE(clean) << fs->errors.value.front();
    EXPECT_LE(fs->NITER.value, c.iterations);
    const bool agrees = sameProduct(*fs, *sequential);
    EXPECT_TRUE(agrees);
    if (clean && agrees) ++converged;
  }
  EXPECT_EQ(converged, 6);
}

// A block whose own input changes between two calculations of the enclosing sheet: the
// recalculation ends on the answer of sequential passes with the new duty, as a fresh sheet
// does, not on the block's last state.
TEST_F(UserSheets, ANestedBlockFollowsAChangeOfItsOwnInput) {
  auto heater = [](FlowSheet& fs) -> FlashDrumBase& {
    return drum(dynamic_cast<TestSheet&>(fs.at("INNER")), "HEAT");
  };
  auto fs = nestedSheetLoop(0.7);
  fs->setMinSequential(6000);
  fs->calculate(0);
  ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  heater(*fs).duty = Value(-3e4, "W");
  fs->calculate(0);
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  auto sequential = nestedSheetLoop(0.7);
  heater(*sequential).duty = Value(-3e4, "W");
  passToRounding(*sequential);
  EXPECT_TRUE(sameProduct(*fs, *sequential));
  EXPECT_NEAR(s(*fs, "PROD").T.toDouble(), s(*sequential, "PROD").T.toDouble(), 1e-6);
}

// Blocks inside a recycle over its fractions, started from passes converged to the default
// tolerance: a heater whose product is recycled whole, and a drum whose vapour is recycled
// and whose liquid leaves (two products). Each ends converged on the answer of sequential
// passes run to their rounding, as the same sheet with the block's equations included in the
// outer system does, or with a recorded error.
TEST_F(UserSheets, NestedBlocksOverTheRecycleFractions) {
  using Fixture = std::unique_ptr<TestSheet> (*)(double, bool);
  const struct {
    const char* name;
    Fixture fixture;
  } sheets[] = {{"heater", nestedSheetLoop}, {"drum", nestedDrumLoop}};
  const double recycles[] = {0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95};
  int cases = 0, converged = 0, included = 0, silentlyWrong = 0;
  for (const auto& sheet : sheets) {
    for (double recycle : recycles) {
      SCOPED_TRACE(testing::Message() << sheet.name << " " << recycle);
      auto sequential = sheet.fixture(recycle, true);
      passToRounding(*sequential);
      for (bool block : {true, false}) {
        auto fs = sheet.fixture(recycle, block);
        fs->setMinSequential(20000);
        fs->calculate(0);
        const bool agrees = sameProduct(*fs, *sequential);
        const bool clean = fs->errors.value.empty();
        if (clean && !agrees) ++silentlyWrong;
        if (!block) {
          if (clean && agrees) ++included;
          continue;
        }
        ++cases;
        EXPECT_TRUE(clean) << fs->errors.value.front();
        EXPECT_LE(fs->NITER.value, 3);
        if (clean && agrees) ++converged;
      }
    }
  }
  EXPECT_EQ(cases, 14);
  EXPECT_EQ(converged, 14);
  EXPECT_EQ(included, 14);
  EXPECT_EQ(silentlyWrong, 0);
}
