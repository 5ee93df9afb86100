// The solution of a flowsheet: a recycle through a mixer and a separator converged
// sequentially and simultaneously, the verdicts of the sequential loop, the assignments of a
// torn stream and their switches, and the refusals of unschedulable or empty flowsheets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/core/Recorder.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Divider.h"
#include "orvan/units/Separator.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testflowsheet::separator;
using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

constexpr double feedFlow = 0.02;  // kmol/s
constexpr double split = 0.7;      // fraction of every component to the product

class SolveTest : public WithSheet {
protected:
  // FEED -> M1 -> MIX -> SEP -> PROD; SEP -> RECY -> M1 torn: RECYbis feeds M1.
  std::unique_ptr<TestSheet> recycle(bool tear = true) {
    auto fs = testflowsheet::newSheet();
    fs->addUnit("Mixer", unit("M1"));
    fs->addUnit("Separator", separator("SEP"));
    fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
    fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "SEP", "in");
    fs->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "sink", "in");
    fs->addStream("StreamVapor", stream("RECY"), "SEP", "out2", "M1", "in");
    testrouting::setState(s(*fs, "FEED"), p0, 298.15, feedFlow);
    auto& sep = dynamic_cast<Separator&>(fs->at("SEP"));
    for (int i = 0; i < NCOMPONENTS; ++i)
      sep.outSplit[0][static_cast<std::size_t>(i)] = Value(split);
    if (tear) fs->addCut("RECY");
    return fs;
  }
  static Stream& s(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  static double ndot(FlowSheet& fs, const std::string& tag) {
    return s(fs, tag).Tphase->totalFlow().toDouble();
  }
  static bool has(const StringVector& list, const std::string& text) {
    for (const std::string& m : list.value)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // A flowsheet whose only equation is the user's x := g(x), with a divider on a feed of its
  // own (FEED -> DIV -> P1, P2) so that it is not bypassed; "idle" is the divider's share.
  std::unique_ptr<TestSheet> userEquation(std::function<double(double)> g, double idle = 0.5) {
    auto fs = testflowsheet::newSheet();
    fs->addUnit("Divider", separator("DIV"));
    fs->addStream("StreamVapor", stream("FEED"), "source", "out", "DIV", "in");
    fs->addStream("StreamVapor", stream("P1"), "DIV", "out1", "sink", "in");
    fs->addStream("StreamVapor", stream("P2"), "DIV", "out2", "sink", "in");
    testrouting::setState(s(*fs, "FEED"), p0, 298.15, feedFlow);
    dynamic_cast<Divider&>(fs->at("DIV")).outSplit[0] = Value(idle);
    fs->g = std::move(g);
    return fs;
  }
};

bool near(double actual, double expected, double relative) {
  return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

}  // namespace

TEST_F(SolveTest, RecycleConvergesSequentiallyAndSimultaneouslyToTheSameResult) {
  auto sequential = recycle();
  sequential->setMinSequential(100);
  sequential->go(Calculatable::sequential, 0);
  EXPECT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
  EXPECT_GT(sequential->NITER.value, 5);
  EXPECT_LT(sequential->NITER.value, 100);
  // At steady state everything fed leaves as product; the recycle carries 0.3/0.7 of it.
  EXPECT_TRUE(near(ndot(*sequential, "PROD"), feedFlow, 1e-5));
  EXPECT_TRUE(near(ndot(*sequential, "RECY"), feedFlow * (1 - split) / split, 1e-5));

  auto simultaneous = recycle();
  simultaneous->calculate(0);
  EXPECT_TRUE(simultaneous->errors.value.empty()) << simultaneous->errors.value.front();
  EXPECT_GE(simultaneous->NITER.value, 1);
  EXPECT_TRUE(near(ndot(*simultaneous, "PROD"), feedFlow, 1e-9));
  EXPECT_TRUE(near(ndot(*simultaneous, "RECY"), feedFlow * (1 - split) / split, 1e-9));
  EXPECT_TRUE(near(ndot(*simultaneous, "RECYbis"), ndot(*simultaneous, "RECY"), 1e-9));
  // The sequential error measure is absolute for small flows: compare against the total.
  for (int i = 0; i < NCOMPONENTS; ++i)
    EXPECT_NEAR(s(*simultaneous, "PROD").Tphase->flow(i).toDouble(),
                s(*sequential, "PROD").Tphase->flow(i).toDouble(), 1e-5 * feedFlow);
  // 7 tear equations plus the flash systems of the feeds, the mixer and the separator.
  EXPECT_EQ(simultaneous->neqs(), 7);
  EXPECT_GT(simultaneous->size(), 7u);
}

// A Newton solve asked for directly on a sheet never calculated starts, as calculate does,
// from sequential passes: the torn copy holds no state to start from before them.
TEST_F(SolveTest, AFreshRecycleSolvedSimultaneouslyStartsFromSequentialPasses) {
  auto fs = recycle();
  fs->go(Calculatable::simultaneous, 0);
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_TRUE(near(ndot(*fs, "PROD"), feedFlow, 1e-9));
  EXPECT_TRUE(near(ndot(*fs, "RECYbis"), feedFlow * (1 - split) / split, 1e-9));
}

TEST_F(SolveTest, DefaultLimitEndsWithMaximumIterationsReached) {
  auto fs = recycle();
  fs->go(Calculatable::sequential, 0);
  EXPECT_EQ(fs->NITER.value, 5);
  EXPECT_TRUE(
      has(fs->errors, "flowsheet sequential convergence failure: maximum iterations reached;"));
}

// The same five passes as the sequential pre-computation of a first calculation only start
// the simultaneous solve: reaching their count is no failure and logs no error.
TEST_F(SolveTest, ThePrePassThatEndsAtItsCountLogsNoError) {
  auto fs = recycle();
  testing::internal::CaptureStdout();
  fs->calculate(0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("Logging error"), std::string::npos) << log;
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_TRUE(near(ndot(*fs, "PROD"), feedFlow, 1e-9));
}

TEST_F(SolveTest, SequentialVerdicts) {
  struct Case {
    const char* name;
    std::function<double(double)> g;
    int limit;
    int niter;
    const char* error;  // null: none
    double stored = -1.0;  // the error a last calculation left, where positive
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // Errors 0.67, 5e-4, 5e-7: converged at the third iteration.
      {"converges at the third iteration", [](double x) { return 1 + (x - 1) * 1e-3; }, 5, 2,
       nullptr},
      {"oscillation ends after eleven non-decreasing errors", [](double x) { return 2 - x; }, 20,
       10, "flowsheet sequential convergence failure: non decreasing residues;"},
      {"a NaN ends the loop at once", [nan](double) { return nan; }, 5, 0,
       "flowsheet sequential convergence failure: NaN residue;"},
      // The first pass is measured as a new sheet's, whatever error the sheet holds stored:
      // measured against 1e300 the oscillation ended one pass later.
      {"an error stored by a last calculation counts for nothing", [](double x) { return 2 - x; },
       20, 10, "flowsheet sequential convergence failure: non decreasing residues;", 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fs = userEquation(c.g);
    fs->setMinSequential(c.limit);
    if (c.stored > 0.0) fs->seqErr = Value(c.stored);
    fs->go(Calculatable::sequential, 0);
    EXPECT_EQ(fs->NITER.value, c.niter);
    if (c.error)
      EXPECT_TRUE(has(fs->errors, c.error));
    else
      EXPECT_TRUE(fs->errors.value.empty());
  }
}

// x := g(x) cycling through 1 ... 6: the error falls five passes in six and jumps on the
// sixth, so the count of non-decreasing errors never reaches its end. A unit that fails on
// every pass (a divider whose share is not a number) stops the passes with its error after
// eleven of them; with the unit sound the passes run to their limit.
TEST_F(SolveTest, AUnitThatFailsOnEveryPassStopsTheLoop) {
  const auto cycle = [](double x) { return static_cast<double>(std::lround(x) % 6 + 1); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double share;
    int niter;
    const char* error;
  };
  const Case cases[] = {
      {0.5, 200, "flowsheet sequential convergence failure: maximum iterations reached;"},
      {nan, 10, "flowsheet sequential convergence failure: DIV failed on each of the last 11 passes: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    auto fs = userEquation(cycle, c.share);
    fs->setMinSequential(200);
    fs->go(Calculatable::sequential, 0);
    EXPECT_EQ(fs->NITER.value, c.niter);
    EXPECT_TRUE(has(fs->errors, c.error)) << (fs->errors.value.empty() ? "" : fs->errors.value.front());
    auto& unitErrors = dynamic_cast<Model&>(fs->at("DIV")).errors;
    EXPECT_EQ(unitErrors.value.empty(), !std::isnan(c.share));
    if (std::isnan(c.share)) {
      // The sheet's message carries the unit's own.
      ASSERT_FALSE(unitErrors.value.empty());
      EXPECT_TRUE(has(fs->errors, unitErrors.value.front()));
    }
  }
}

TEST_F(SolveTest, ATornStreamGivesTwoPlusOneAssignmentPerComponent) {
  auto fs = recycle();
  fs->setup_of();
  ASSERT_EQ(fs->neqs(), 7);
  const std::vector<std::string> expected = {
      "Pressure for stream RECYbis", "Enthalpy for stream FS:RECYbis",
      "Flow for component CO2 in stream FS:RECYbis", "Flow for component CH4 in stream FS:RECYbis"};
  auto it = fs->assignments().begin();
  for (const std::string& tag : expected) EXPECT_EQ((*it++)->tag, tag);
  EXPECT_EQ(fs->enableAssignment.value, std::vector<int>(7, 1));
  EXPECT_EQ(fs->scalers().front()->mode(), Orvan::Utility::ScalingMode::log);
}

TEST_F(SolveTest, AShortSwitchVectorIsExtendedWithOnes) {
  auto fs = recycle();
  fs->enableAssignment.value = {0};
  fs->setup_of();
  EXPECT_EQ(fs->enableAssignment.value, (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(SolveTest, SwitchingAllAssignmentsKeepsTheSize) {
  auto fs = recycle();
  fs->setup_of();
  fs->disableAssignments();
  EXPECT_EQ(fs->enableAssignment.value, std::vector<int>(7, 0));
  fs->enableAssignments();
  EXPECT_EQ(fs->enableAssignment.value, std::vector<int>(7, 1));
}

TEST_F(SolveTest, ADisabledAssignmentKeepsItsVariableAndIsADegenerateEquation) {
  auto fs = recycle();
  fs->go(Calculatable::sequential, 0);
  Stream& copy = s(*fs, "RECYbis");
  const double before = copy.P.toDouble();
  fs->enableAssignment.value[0] = 0;
  // Every evaluation starts by clearing the messages: the warning shows in the log of the
  // evaluations with derivatives.
  testing::internal::CaptureStdout();
  fs->go(Calculatable::simultaneous, 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(copy.P.toDouble(), before, 1e-9 * before);
  EXPECT_NE(log.find("degenerate equation Pressure for stream RECYbis"), std::string::npos);
}

TEST_F(SolveTest, AUnitAddedAfterTheFirstCalculationIsCalculated) {
  auto fs = recycle();
  fs->calculate(0);
  fs->addUnit("Mixer", unit("M3"));
  fs->addStream("StreamVapor", stream("FEED3"), "source", "out", "M3", "in");
  fs->addStream("StreamVapor", stream("OUT3"), "M3", "out", "sink", "in");
  testrouting::setState(s(*fs, "FEED3"), p0, 310.0, 0.005);
  fs->calculate(0);
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_FALSE(dynamic_cast<Model&>(fs->at("M3")).isPristine());
  EXPECT_TRUE(near(ndot(*fs, "OUT3"), 0.005, 1e-9));
  EXPECT_TRUE(near(ndot(*fs, "PROD"), feedFlow, 1e-9));
}

TEST_F(SolveTest, AnUntornRecycleIsRefusedNamingTheFlowsheet) {
  auto fs = recycle(false);
  testing::internal::CaptureStdout();
  const std::string message = errorOf([&] { fs->go(Calculatable::sequential, 0); });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(message.find("the graph of flowsheet FS has an untorn recycle"), std::string::npos)
      << message;
  EXPECT_FALSE(fs->taskGraph().scheduled());
}

TEST_F(SolveTest, EmptyFlowsheetIsBypassed) {
  auto fs = testflowsheet::newSheet();
  fs->calculate(0);
  EXPECT_TRUE(has(fs->errors, "flowsheet contains no unis, bypassing"));
  EXPECT_TRUE(fs->isPristine());
  EXPECT_FALSE(exists("start4.dot"));
}

TEST_F(SolveTest, AutomaticModeWithoutSimultaneousSupportRunsSequentially) {
  auto fs = userEquation([](double) { return 1.0; });
  fs->simultaneous = false;
  fs->go(Calculatable::automatic, 0);
  EXPECT_EQ(fs->NITER.value, 1);
  EXPECT_DOUBLE_EQ(fs->x.toDouble(), 1.0);
  EXPECT_NE(errorOf([&] {
              fs->go(Calculatable::simultaneous, 0);
            }).find("Simultaneous mode not supported"),
            std::string::npos);
  EXPECT_NE(
      errorOf([&] { fs->go(static_cast<Calculatable::SolutionMode>(7), 0); }).find("Solution mode"),
      std::string::npos);
}

TEST_F(SolveTest, AnOverriddenSequentialRaisesTheLimit) {
  auto fs = recycle();
  fs->sequentialOverride = 8;
  fs->go(Calculatable::sequential, 0);
  EXPECT_EQ(fs->NITER.value, 8);
}

TEST_F(SolveTest, EveryUnitCalculationLeavesOneRecorderSample) {
  auto fs = recycle();
  fs->setMinSequential(1);
  fs->go(Calculatable::sequential, 0);  // schedules; one pass over the four vertices
  const std::size_t sequential = recorderSequential.rows();
  const std::size_t onePass = recorderSimultaneous.rows();
  fs->go(Calculatable::sequential, 0);
  EXPECT_EQ(recorderSequential.rows(), sequential + 4);
  fs->go(Calculatable::onePass, 0);
  EXPECT_EQ(recorderSimultaneous.rows(), onePass + 4);
  EXPECT_EQ(recorderSequential.rows(), sequential + 4);
}

// The road of a stored case: calculated, stored, restored with its cuts and calculated
// again from the stored state, which goes straight to the Newton solve.
TEST_F(SolveTest, ARestoredRecycleCalculatesFromItsStoredState) {
  auto fs = recycle();
  fs->calculate(0);
  fs->enableAssignment.value.back() = 0;  // a switch the case keeps
  MemoryPersistency store;
  const uint32_t id = fs->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("TestSheet", Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<TestSheet&>(*node);
  back.restoreCuts();
  back.initializeNonPersistents();
  EXPECT_EQ(back.enableAssignment.value, fs->enableAssignment.value);
  EXPECT_GE(back.NITER.value, 0);
  back.enableAssignment.value.back() = 1;
  back.calculate(0);
  EXPECT_TRUE(back.errors.value.empty()) << back.errors.value.front();
  EXPECT_TRUE(near(ndot(back, "PROD"), feedFlow, 1e-9));
  EXPECT_TRUE(near(ndot(back, "RECYbis"), ndot(back, "RECY"), 1e-9));
}

// FEED -> M1 -> MIX -> SEP -> PROD -> INNER (F -> SPLIT -> P1, P2) -> OUT1, OUT2; SEP -> RECY
// -> M1 torn. Nested, a flowsheet that supports only the sequential solution is left out of
// the enclosing Newton system and solves itself at every evaluation of it, its products'
// derivatives taken by perturbing its feed; the Newton solve of the recycle ahead of it comes
// out as with the nested equations included.
TEST_F(SolveTest, ANestedSequentialFlowsheetIsOneBlockOfTheSimultaneousSolution) {
  unsigned sizes[2] = {0, 0};
  for (bool innerSimultaneous : {true, false}) {
    SCOPED_TRACE(innerSimultaneous ? "nested equations included" : "nested sheet one block");
    auto top = testflowsheet::newSheet();
    top->addUnit("Mixer", unit("M1"));
    top->addUnit("Separator", separator("SEP"));
    top->addUnit("TestSheet", unit("INNER"));
    auto& inner = dynamic_cast<TestSheet&>(top->at("INNER"));
    inner.simultaneous = innerSimultaneous;
    inner.addUnit("Separator", separator("SPLIT"));
    inner.addStream("StreamVapor", stream("F"), "source", "out", "SPLIT", "in");
    inner.addStream("StreamVapor", stream("P1"), "SPLIT", "out1", "sink", "in");
    inner.addStream("StreamVapor", stream("P2"), "SPLIT", "out2", "sink", "in");
    auto& splitter = dynamic_cast<Separator&>(inner.at("SPLIT"));
    for (int i = 0; i < NCOMPONENTS; ++i)
      splitter.outSplit[0][static_cast<std::size_t>(i)] = Value(0.25);
    top->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
    top->addStream("StreamVapor", stream("MIX"), "M1", "out", "SEP", "in");
    top->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "INNER", "in");
    top->addStream("StreamVapor", stream("RECY"), "SEP", "out2", "M1", "in");
    auto& sep = dynamic_cast<Separator&>(top->at("SEP"));
    for (int i = 0; i < NCOMPONENTS; ++i)
      sep.outSplit[0][static_cast<std::size_t>(i)] = Value(split);
    top->addCut("RECY");
    top->addStream("StreamVapor", stream("OUT1"), "INNER", "out1", "sink", "in");
    top->addStream("StreamVapor", stream("OUT2"), "INNER", "out2", "sink", "in");
    for (double feed : {feedFlow, 2 * feedFlow}) {
      SCOPED_TRACE(feed);
      // The first calculation starts with sequential passes, the second goes straight to the
      // Newton solve; the five passes leave the recycle open for the Newton solve to close.
      testrouting::setState(s(*top, "FEED"), p0, 298.15, feed);
      top->calculate(0);
      EXPECT_TRUE(top->errors.value.empty()) << top->errors.value.front();
      EXPECT_TRUE(inner.errors.value.empty()) << inner.errors.value.front();
      // The flows are linear in the feed: from the first solution the Newton step to the
      // second converges at once, and a step that converges is not counted as an iteration.
      if (feed == feedFlow) {
        EXPECT_GE(top->NITER.value, 1);
      } else {
        EXPECT_EQ(top->NITER.value, 0);
      }
      EXPECT_TRUE(near(ndot(*top, "RECY"), feed * (1 - split) / split, 1e-9));
      EXPECT_TRUE(near(ndot(*top, "OUT1"), 0.25 * feed, 1e-9));
      EXPECT_TRUE(near(ndot(*top, "OUT2"), 0.75 * feed, 1e-9));
    }
    sizes[innerSimultaneous ? 0 : 1] = top->size();
    if (!innerSimultaneous) {
      EXPECT_EQ(sizes[0] - sizes[1], inner.size());
    }
  }
}
