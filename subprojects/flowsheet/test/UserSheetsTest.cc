// Flowsheets as a user builds them (UserSheets.h), solved sequentially, by Wegstein's method
// and simultaneously: what a converged solution closes and what a failed one records.
#include <gtest/gtest.h>

#include <chrono>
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
    EXPECT_NEAR(enthalpyFlow(*fs, "FEED") - enthalpyFlow(*fs, "PROD") - enthalpyFlow(*fs, "LIQ") -
                    duty,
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
  double seconds = 0.0;
};

// The loop solved in one mode: sequential passes to 1e-12 (at most 4000), the same with
// Wegstein's step, or calculate's passes and Newton solve.
Outcome solve(bool drumSheet, double recycle, Mode mode) {
  auto fs = drumSheet ? drumLoop(recycle) : heaterLoop(recycle);
  const auto start = std::chrono::steady_clock::now();
  if (mode == Mode::simultaneous) {
    fs->calculate(0);
  } else {
    if (mode == Mode::wegstein) fs->useWegstein();
    fs->setMinSequential(6000);
    fs->seqTol = Value(1e-14);
    fs->go(Calculatable::sequential, 0);
  }
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  o.energyGap = std::fabs(energy) / std::max(std::fabs(enthalpyFlow(*fs, "FEED")),
                                             std::fabs(enthalpyFlow(*fs, "MIX")));
  return o;
}

}  // namespace

// Recycle fractions 0 ... 0.99 of the drum and the heater loop in the three modes: a loop
// that ends without an error closes its component and energy balances to 1e-9 and agrees
// with the other modes that converged to 1e-8 of the product flow; one that does not
// records an error (the outcome is then not read); none takes more than a few seconds.
// Counted: the solves that end with an error.
TEST_F(UserSheets, RecycleSweepInThreeModes) {
  const double recycles[] = {0.0, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99};
  const char* names[] = {"sequential", "Wegstein", "simultaneous"};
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
        EXPECT_LT(o.seconds, 10.0);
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
  // The passes converge every loop. The Newton solve after five passes fails the drum loop
  // and the heater loop at 0.99, each with a recorded error: its line search takes small
  // fractions of the Newton step while the torn enthalpy is far from its solution.
  const int expected[2][3] = {{0, 0, 1}, {0, 0, 1}};
  for (int s = 0; s < 2; ++s)
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(failed[s][m], expected[s][m])
          << (s == 0 ? "drum" : "heater") << " " << names[m] << ": " << testing::PrintToString(failures);
}

// The inerts leave only by the purge: at steady state each leaves at its feed, 2e-5 kmol/s.
// The passes measure a flow absolutely (|change| / (|flow| + 1)), so with the default
// tolerance 1e-6 they end with the inert some 1e-6 of itself off, a limit the README names;
// to a tolerance of 1e-13 the balance closes to 1e-9.
TEST_F(UserSheets, PurgedInertsLeaveAtTheirFeedToTheTolerance) {
  struct Case {
    double purge, seqTol, lowest, highest;  // the inert's relative error lies in [lowest, highest)
  };
  const Case cases[] = {{0.5, 1e-6, 1e-7, 1e-4}, {0.5, 1e-13, 0.0, 1e-9}, {0.1, 1e-13, 0.0, 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.purge) + " " + std::to_string(c.seqTol));
    auto fs = purgeLoop(c.purge);
    fs->setMinSequential(5000);
    fs->seqTol = Value(c.seqTol);
    fs->go(Calculatable::sequential, 0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    for (int i : {3, 4}) {
      const double error = std::fabs(componentFlow(*fs, "PURGE", i) / 2e-5 - 1.0);
      EXPECT_GE(error, c.lowest) << i;
      EXPECT_LT(error, c.highest) << i;
    }
  }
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
        EXPECT_TRUE(model->errors.value.empty()) << child.tag() << ": " << model->errors.value.front();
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

// The purge loop at steady state: SEP's feed M = F / (1 - 0.1 (1 - purge)) for CO2, CH4 and
// H2O, 90 % of it to PROD and a tenth of the rest to PURGE; each inert leaves by the purge at
// its feed. The Newton solve after calculate's passes must reach it at every purge fraction.
// Disabled, it fails at each: at 0.5 "the Newton step is zero away from a solution" after
// the torn copy's temperature ran to 0.36 K (a Jacobian that is not finite there), at 0.1,
// 0.01 and 0.001 at 200 iterations. A stream's molar enthalpy is its enthalpy flow over its
// total flow, so every enthalpy residual is rational in the torn flows. The passes leave the
// inerts 5 to 50 times their solution; the whole Newton step brings the flows to their
// (linear) solution but leaves a remainder second order in their change: at 0.001, where the
// inerts change by a third, 13 % of H in the copy's flash and 1.1e6 J/kmol in the torn
// enthalpy, whose residual (1e-5 per J/kmol) then outweighs the start's 250000 times in
// f = F.F / 2. The search keeps 0.2 % of the step; from further away the step is capped by
// the torn enthalpy's size in the unknown vector, and the copy's temperature, which only its
// flash's relative residual holds, follows the extrapolated enthalpy down.
TEST_F(UserSheets, DISABLED_PurgeLoopConvergesSimultaneously) {
  for (double purge : {0.5, 0.1, 0.01, 0.001}) {
    SCOPED_TRACE(purge);
    auto fs = purgeLoop(purge);
    fs->calculate(0);
    EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    if (!fs->errors.value.empty()) continue;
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
}

// A recalculation after the heater's duty changes from -5e4 to -1.5e5 W starts the Newton
// solve from the last solution and must take no more iterations than a fresh sheet's solve
// (3, 4, 26, 81 at these recycle fractions; 10 at least), to the fresh sheet's answer.
// Disabled: it takes 113, 195, 170 and 200 (failed). The whole step moves the heater's outlet
// some 30 K and leaves the torn enthalpy a remainder of 6e4 J/kmol (Cp varying over the
// step): 0.6 at the torn enthalpy's weight of 1e-5 per J/kmol, against a start whose largest
// residual is the heater flash's relative 0.0026, some 2000 times lighter per J/kmol at
// H = 1.9e8 J/kmol. The search keeps a tenth of each step.
TEST_F(UserSheets, DISABLED_HeaterDutyChangeRecalculatesAsFastAsAFreshSheet) {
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

// A nested flowsheet solved sequentially as one block inside the outer recycle: its products
// are those of sequential passes run to their rounding, so the outer Newton solve must end
// converged, without a recorded error, on the answer of those passes. The block's products
// carry their derivatives with respect to its feeds, so the Newton solve converges as Newton
// solves do: from passes converged to the default tolerance in one or two iterations, and
// from the five passes of a first calculation where the loop lets them come near. A block
// whose results were constants in the Jacobian turned the solve into direct substitution
// around the loop, ending "dubious convergence" on the noise its units' tolerances left.
TEST_F(UserSheets, ANestedSheetSolvedAsABlockConvergesInsideARecycle) {
  struct Case {
    double recycle;
    int passes;  // the passes before the Newton solve: 0 those of a first calculation
    int iterations;
  };
  const Case cases[] = {{0.3, 0, 8},    {0.5, 0, 10},   {0.7, 0, 15},
                        {0.3, 6000, 3}, {0.5, 6000, 3}, {0.7, 6000, 3},
                        {0.8, 6000, 3}, {0.9, 6000, 3}, {0.95, 6000, 3}};
  int converged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recycle << " after " << c.passes << " passes");
    auto fs = nestedSheetLoop(c.recycle);
    if (c.passes > 0) fs->setMinSequential(c.passes);
    fs->calculate(0);
    auto sequential = nestedSheetLoop(c.recycle);
    sequential->setMinSequential(6000);
    sequential->seqTol = Value(1e-14);
    sequential->go(Calculatable::sequential, 0);
    ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
    const bool clean = fs->errors.value.empty();
    EXPECT_TRUE(clean) << fs->errors.value.front();
    EXPECT_LE(fs->NITER.value, c.iterations);
    // Flows and enthalpy flows of the product to 1e-10 of their scale.
    bool agrees = true;
    for (int i = 0; i < NCOMPONENTS; ++i)
      agrees = agrees &&
               std::fabs(componentFlow(*fs, "PROD", i) - componentFlow(*sequential, "PROD", i)) <=
                   1e-10 * total(*sequential, "PROD").ndot.toDouble();
    agrees = agrees && std::fabs(enthalpyFlow(*fs, "PROD") - enthalpyFlow(*sequential, "PROD")) <=
                           1e-10 * std::fabs(enthalpyFlow(*sequential, "PROD"));
    EXPECT_TRUE(agrees);
    if (clean && agrees) ++converged;
  }
  EXPECT_EQ(converged, 9);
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
  sequential->setMinSequential(6000);
  sequential->seqTol = Value(1e-14);
  sequential->go(Calculatable::sequential, 0);
  ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
  EXPECT_NEAR(enthalpyFlow(*fs, "PROD"), enthalpyFlow(*sequential, "PROD"),
              1e-10 * std::fabs(enthalpyFlow(*sequential, "PROD")));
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
      sequential->setMinSequential(20000);
      sequential->seqTol = Value(1e-14);
      sequential->go(Calculatable::sequential, 0);
      ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
      const double scale = total(*sequential, "PROD").ndot.toDouble();
      const double enthalpy = std::fabs(enthalpyFlow(*sequential, "PROD"));
      for (bool block : {true, false}) {
        auto fs = sheet.fixture(recycle, block);
        fs->setMinSequential(20000);
        fs->calculate(0);
        bool agrees = true;
        for (int i = 0; i < NCOMPONENTS; ++i)
          agrees = agrees && std::fabs(componentFlow(*fs, "PROD", i) -
                                       componentFlow(*sequential, "PROD", i)) <= 1e-10 * scale;
        agrees = agrees && std::fabs(enthalpyFlow(*fs, "PROD") - enthalpyFlow(*sequential, "PROD")) <=
                               1e-10 * enthalpy;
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

// The same block from the five passes of a first calculation at every recycle fraction. At
// 0.8 and above those passes leave the torn stream far off (its inerts at 100 times their
// answer, its enthalpy 2 % off), and the full Newton step through the torn molar enthalpy
// overshoots: the solve ends on a plateau or at its iteration limit with an error, as it does
// with the nested sheet's equations included in the outer system. Disabled until the Newton
// solve converges from there.
TEST_F(UserSheets, DISABLED_ANestedSheetSolvedAsABlockConvergesFromTheFirstPasses) {
  int converged = 0;
  const double recycles[] = {0.3, 0.5, 0.7, 0.8, 0.9, 0.95};
  for (double recycle : recycles) {
    SCOPED_TRACE(recycle);
    auto fs = nestedSheetLoop(recycle);
    fs->calculate(0);
    auto sequential = nestedSheetLoop(recycle);
    sequential->setMinSequential(6000);
    sequential->seqTol = Value(1e-14);
    sequential->go(Calculatable::sequential, 0);
    ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
    const bool clean = fs->errors.value.empty();
    EXPECT_TRUE(clean) << fs->errors.value.front();
    bool agrees = true;
    for (int i = 0; i < NCOMPONENTS; ++i)
      agrees = agrees && std::fabs(componentFlow(*fs, "PROD", i) - componentFlow(*sequential, "PROD", i)) <=
                             1e-8 * total(*sequential, "PROD").ndot.toDouble();
    agrees = agrees && std::fabs(enthalpyFlow(*fs, "PROD") - enthalpyFlow(*sequential, "PROD")) <=
                           1e-8 * std::fabs(enthalpyFlow(*sequential, "PROD"));
    EXPECT_TRUE(agrees);
    if (clean && agrees) ++converged;
  }
  EXPECT_EQ(converged, 6);
}
