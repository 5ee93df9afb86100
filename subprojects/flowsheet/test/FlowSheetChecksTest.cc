// Checks and balances of a flowsheet, and a flowsheet nested in another one: its external
// ports, its balance corrections and its solution inside the enclosing flowsheet.
#include <gtest/gtest.h>

#include <cmath>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/utility/testing/ErrorOf.h"

using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

// Builds small mixer lines in a flowsheet and in one nested inside another, then checks
// connectivity, balances, the port listing and the solution. The helpers take the sheet as an
// argument, so the same F, M1 and P can be laid out in the outer or the inner sheet and looked up
// by tag there. The nested tests fill the inner sheet first, connect it to outer streams through
// its ports, set the feed state and only then solve and read the results.
class ChecksTest : public WithSheet {
protected:
  static Stream& s(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  // F -> M1 -> P inside the given flowsheet.
  static void mixerLine(FlowSheet& fs) {
    // The unit comes first because both streams name M1 as an endpoint.
    fs.addUnit("Mixer", unit("M1"));
    fs.addStream("StreamVapor", stream("F"), "source", "out", "M1", "in");
    fs.addStream("StreamVapor", stream("P"), "M1", "out", "sink", "in");
  }
  static double mdot(FlowSheet& fs, const std::string& tag) {
    return s(fs, tag).Tphase->mdot.toDouble();
  }
};

}  // namespace

TEST_F(ChecksTest, AStreamAtAnotherPortIsAConnectivityMismatch) {
  auto fs = testflowsheet::newSheet();
  mixerLine(*fs);
  // False means that nothing was found; the mismatch below is reported by an exception instead.
  EXPECT_FALSE(fs->check());
  // Writes the stream's own record of its port without connecting it anew, so the two ends of the
  // connection no longer agree.
  dynamic_cast<EdgeBase&>(fs->at("F")).toPort = std::string("in2");
  const std::string message = errorOf([&] { fs->check(); });
  EXPECT_NE(message.find("Flowsheet connectivity error: F connectivity mismatch"),
            std::string::npos)
      << message;
}

// Goes from no streams to a feed only and then to feed and product. The empty sheet lacks both,
// and the message about the in-flow is the one it gives.
TEST_F(ChecksTest, FeedsAndProductsAreRequired) {
  auto fs = testflowsheet::newSheet();
  EXPECT_NE(errorOf([&] { fs->check_inout(); }).find("there is no in-flow to the flowsheet"),
            std::string::npos);
  fs->addUnit("Mixer", unit("M1"));
  fs->addStream("StreamVapor", stream("F"), "source", "out", "M1", "in");
  EXPECT_NE(errorOf([&] { fs->check_inout(); }).find("there is no out-flow from the flowsheet"),
            std::string::npos);
  fs->addStream("StreamVapor", stream("P"), "M1", "out", "sink", "in");
  EXPECT_EQ(errorOf([&] { fs->check_inout(); }), "no error");
}

TEST_F(ChecksTest, BalancesOfTopLevelAndNestedFlowsheets) {
  auto top = testflowsheet::newSheet();
  EXPECT_EQ(top->massBalance().toDouble(), 0.0);
  EXPECT_EQ(top->energyBalance().toDouble(), 0.0);
  mixerLine(*top);
  // The two flows differ on purpose and nothing is solved. With equal flows a zero balance would
  // not show whether corrections were left out.
  testrouting::setState(s(*top, "F"), p0, 300.0, 0.01);
  testrouting::setState(s(*top, "P"), p0, 300.0, 0.03);
  EXPECT_EQ(top->massBalance().toDouble(), 0.0);  // no corrections at the top

  top->addUnit("TestSheet", unit("INNER"));
  auto& inner = dynamic_cast<TestSheet&>(top->at("INNER"));
  mixerLine(inner);
  testrouting::setState(s(inner, "F"), p0, 300.0, 0.01);
  testrouting::setState(s(inner, "P"), p0, 300.0, 0.03);
  // Neither port is connected outside: the feed counts as entering, the product as leaving.
  EXPECT_NEAR(inner.massBalance().toDouble(), mdot(inner, "P") - mdot(inner, "F"), 1e-12);
  // Once EXT is connected to the inlet, F no longer counts as entering, and the expected balance
  // changes from P minus F to P alone.
  top->addStream("StreamVapor", stream("EXT"), "source", "out", "INNER", "in");
  EXPECT_NEAR(inner.massBalance().toDouble(), mdot(inner, "P"), 1e-12);
  auto& p = dynamic_cast<Phase::MassMolarProperties&>(*s(inner, "P").Tphase);
  // The tolerance is relative to the energy flow. It takes the absolute value because an enthalpy
  // can be negative and a negative bound could never be met.
  EXPECT_NEAR(inner.energyBalance().toDouble(), p.mdot.toDouble() * p.h.toDouble(),
              1e-9 * std::fabs(p.mdot.toDouble() * p.h.toDouble()));
}

TEST_F(ChecksTest, PluggableListing) {
  auto fs = testflowsheet::newSheet();
  testing::internal::CaptureStdout();
  fs->printPluggable();
  const std::string empty = testing::internal::GetCapturedStdout();
  // Parentheses matter here: braces would select the character-list constructor and give a string
  // of two characters.
  const std::string rule(100, '=');
  EXPECT_EQ(empty,
            rule + "\nFS [test flowsheet]\nINPUT CONNECTIONS\nOUTPUT CONNECTIONS\n" + rule + "\n");
  mixerLine(*fs);
  testing::internal::CaptureStdout();
  fs->printPluggable();
  const std::string listed = testing::internal::GetCapturedStdout();
  EXPECT_NE(listed.find("internal stream [F] connected to external inlet port in1\n"),
            std::string::npos);
  EXPECT_NE(listed.find("internal stream [P] connected to external outlet port out1\n"),
            std::string::npos);
}

// EXT -> INNER (F -> M1 -> P) -> PROD: the nested flowsheet takes its feed from the enclosing
// stream and hands its product back, in both solution modes.
TEST_F(ChecksTest, NestedFlowsheetSolvesInsideItsParent) {
  for (bool simultaneous : {false, true}) {
    SCOPED_TRACE(simultaneous ? "simultaneous" : "sequential");
    // A new pair of sheets for each mode keeps the second solution from starting at the result of
    // the first.
    auto top = testflowsheet::newSheet();
    top->addUnit("TestSheet", unit("INNER"));
    auto& inner = dynamic_cast<TestSheet&>(top->at("INNER"));
    mixerLine(inner);
    top->addStream("StreamVapor", stream("EXT"), "source", "out", "INNER", "in");
    top->addStream("StreamVapor", stream("PROD"), "INNER", "out", "sink", "in");
    testrouting::setState(s(*top, "EXT"), 2e5, 320.0, 0.015);
    testrouting::setState(s(inner, "F"), p0, 298.15, 0.001);  // overwritten by EXT
    if (simultaneous)
      top->calculate(0);
    else
      top->go(Calculatable::sequential, 0);
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an entry, so it is not called on an empty list.
    EXPECT_TRUE(top->errors.value.empty()) << top->errors.value.front();
    EXPECT_NEAR(s(*top, "PROD").Tphase->totalFlow().toDouble(), 0.015, 1e-9);
    EXPECT_NEAR(s(*top, "PROD").T.toDouble(), 320.0, 1e-6);
    EXPECT_NEAR(s(inner, "F").P.toDouble(), 2e5, 1e-6);
    EXPECT_FALSE(top->check());
  }
}

// Tearing inside a nested flowsheet after the enclosing one was solved: the enclosing
// system is set up again instead of keeping the unknowns of the deleted torn copy.
TEST_F(ChecksTest, AnEditOfANestedFlowsheetResetsTheEnclosingSystem) {
  auto top = testflowsheet::newSheet();
  top->addUnit("TestSheet", unit("INNER"));
  auto& inner = dynamic_cast<TestSheet&>(top->at("INNER"));
  inner.addUnit("Mixer", unit("M1"));
  inner.addUnit("Mixer", unit("M2"));
  inner.addStream("StreamVapor", stream("F"), "source", "out", "M1", "in");
  inner.addStream("StreamVapor", stream("Q"), "M1", "out", "M2", "in");
  inner.addStream("StreamVapor", stream("R"), "M2", "out", "sink", "in");
  top->addStream("StreamVapor", stream("EXT"), "source", "out", "INNER", "in");
  top->addStream("StreamVapor", stream("PROD"), "INNER", "out", "sink", "in");
  testrouting::setState(s(*top, "EXT"), 2e5, 320.0, 0.015);
  // Q lies on a straight line without a recycle, so the sheet can be solved with the cut and
  // without it. The cut adds the unknowns of a torn copy to the enclosing system.
  inner.addCut("Q");
  top->calculate(0);
  const unsigned before = top->size();
  inner.removeCut("Q");
  // The size must drop to zero at the edit itself, before the next calculation builds the system
  // again.
  EXPECT_EQ(top->size(), 0u);
  top->calculate(0);
  EXPECT_TRUE(top->errors.value.empty()) << top->errors.value.front();
  // Strictly smaller, because the unknowns of the torn copy are gone while units and streams are
  // the same.
  EXPECT_LT(top->size(), before);
  EXPECT_NEAR(s(inner, "R").Tphase->totalFlow().toDouble(), 0.015, 1e-9);
}
