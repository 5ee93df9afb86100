// The mass-balance phase: construction, the Mw and M balances, mixing, scaling and the
// checks every operation makes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "TestComponents.h"
#include "TestPhases.h"
#include "orvan/components/ListComponents.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

namespace {

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using testphases::errorOf;
using testphases::expectNumbers;
using testphases::setAll;
using testphases::TestMass;
using testphases::TestMolar;

// Checks a mass-balance phase against a shared component list, which SetUp fills with three
// entries before each test of the fixture. A phase sizes its vectors from that list when it is
// built, so where a test changes the list relative to construction matters. Many tests write mdot,
// w or mdotcomps directly, run one operation and read the results back. Mode Mw derives the
// component flows from the total and the fractions; mode M goes the other way. Refusals are
// compared as message text caught by errorOf.
class MassPhase : public testphases::WithComponents {
protected:
  void SetUp() override { testphases::setComponents({2, 4, 10}); }
};

TEST_F(MassPhase, NewPhase) {
  TestMass p;
  EXPECT_EQ(p.fraction.toDouble(), 1.0);
  EXPECT_TRUE(testphases::in(p.fraction, ""));
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 2.7777777777777777);  // 10000 kg/h
  EXPECT_TRUE(testphases::in(p.mdot, "kg/s"));
  expectNumbers(p.w, {1.0 / 3, 1.0 / 3, 1.0 / 3}, 1e-16, "w");
  // The total is split evenly: 10000 kg/h over three components and 3600 s is about 0.926 kg/s
  // each, so a new phase already satisfies its own Mw balance.
  expectNumbers(p.mdotcomps, {10000.0 / 3 / 3600, 10000.0 / 3 / 3600, 10000.0 / 3 / 3600}, 1e-15,
                "mdotcomps");
  EXPECT_TRUE(p.fraction.output());
  EXPECT_TRUE(p.mdot.output());
  for (const Quantity& wi : p.w) EXPECT_TRUE(wi.output());
  // The component flows follow from mdot and w, and unlike those two they are not marked as
  // output.
  for (const Quantity& mi : p.mdotcomps) EXPECT_FALSE(mi.output());
  EXPECT_EQ(static_cast<int>(p.phaseType()), 0);
  EXPECT_EQ(static_cast<int>(p.phaseIndex()), 0);
  EXPECT_EQ(p.category(), Orvan::Utility::Category::phase);
  EXPECT_EQ(p.representation(), MassBalanceMode::Mw);
  EXPECT_EQ(p.w[2].tag(), "w[2]");
  EXPECT_EQ(p.mdotcomps[1].description(), "mass flow of C1");
  // Comparing addresses shows that the lookup by name yields the member itself, not a copy, so a
  // write through Q reaches the phase.
  EXPECT_EQ(&p.Q("mdotcomps[1]"), static_cast<Value*>(&p.mdotcomps[1]));
  EXPECT_EQ(&p.Q("fraction"), static_cast<Value*>(&p.fraction));
}

TEST_F(MassPhase, NoComponentsNoPhase) {
  components.clear();
  // The phase is built inside the lambda so that errorOf catches what the constructor throws. The
  // constructor's text has a lower-case "no", whereas the operations of
  // EveryOperationNeedsComponents report "No"; both comparisons are case-sensitive.
  const std::string message = errorOf([] { TestMass p; });
  EXPECT_NE(message.find("Phase::Mass::Mass"), std::string::npos) << message;
  EXPECT_NE(message.find("Generic Run-Time error: no components defined"), std::string::npos);
}

TEST_F(MassPhase, IndexAndType) {
  TestMass p;
  // The second argument is an offset from the given index: liquid1 moved on by 1 is liquid2.
  p.setPhaseIndex(PhaseIndex::liquid1, 1);
  EXPECT_EQ(p.phaseIndex(), PhaseIndex::liquid2);
  p.setPhaseType(PhaseType::solid);
  EXPECT_EQ(p.phaseType(), PhaseType::solid);
}

TEST_F(MassPhase, Balances) {
  // Each case gives all three inputs, including those its mode must ignore. The ignored ones hold
  // values that disagree with the rest (9 or 7), so a result left over from the input shows up.
  struct Case {
    const char* name;
    MassBalanceMode mode;
    double mdot;  // kg/s
    std::vector<double> w;
    std::vector<double> mdotcomps;  // kg/s
    double mdotAfter;
    std::vector<double> wAfter;
    std::vector<double> mdotcompsAfter;
  };
  // Mw divides {2, 1, 1} by their sum 4 and multiplies by mdot 4, giving flows {2, 1, 1}. M sums
  // {1, 2, 5} to 8, which replaces the 9, and divides by it: 1/8 = 0.125. A sum of zero gives
  // zeros instead of a division, and in mode Mw the total then stays 4 although no component
  // flows.
  const Case cases[] = {
      {"Mw normalises",
       MassBalanceMode::Mw,
       4,
       {2, 1, 1},
       {9, 9, 9},
       4,
       {0.5, 0.25, 0.25},
       {2, 1, 1}},
      {"Mw with no fractions",
       MassBalanceMode::Mw,
       4,
       {0, 0, 0},
       {9, 9, 9},
       4,
       {0, 0, 0},
       {0, 0, 0}},
      {"M", MassBalanceMode::M, 9, {7, 7, 7}, {1, 2, 5}, 8, {0.125, 0.25, 0.625}, {1, 2, 5}},
      {"M with no flows",
       MassBalanceMode::M,
       9,
       {0.2, 0.3, 0.5},
       {0, 0, 0},
       0,
       {0, 0, 0},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMass p;
    p.mdot = Value(c.mdot, "kg/s");
    setAll(p.w, c.w);
    setAll(p.mdotcomps, c.mdotcomps, "kg/s");
    p.calculateX(c.mode);
    EXPECT_NEAR(p.mdot.toDouble(), c.mdotAfter, 1e-15);
    expectNumbers(p.w, c.wAfter, 1e-15, "w");
    expectNumbers(p.mdotcomps, c.mdotcompsAfter, 1e-15, "mdotcomps");
    // Cleared or computed, every variable keeps its unit.
    EXPECT_TRUE(testphases::in(p.mdot, "kg/s"));
    EXPECT_TRUE(testphases::allIn(p.mdotcomps, "kg/s"));
    EXPECT_TRUE(testphases::allIn(p.w, ""));
  }
}

TEST_F(MassPhase, BalancesCarryDerivatives) {
  // A flow that is an independent variable: the component flows of the Mw balance are
  // its multiples.
  BaseActive::rollContext(1);
  TestMass p;
  // Seeds d(mdot)/d(variable 0) = 1. With flow i = mdot * w[i] and constant fractions that sum to
  // 1, the derivative of flow i is w[i] itself: 0.5 and 0.25.
  p.mdot.value_rw().setDer(0, 1.0);
  setAll(p.w, {0.5, 0.25, 0.25});
  p.calculateX(MassBalanceMode::Mw);
  EXPECT_DOUBLE_EQ(p.mdotcomps[0].value().der(0), 0.5);
  EXPECT_DOUBLE_EQ(p.mdotcomps[2].value().der(0), 0.25);
  // Undoes the rollContext above, since the context is not owned by the phase and would outlast
  // this test. A failed EXPECT does not return, so this line is still reached.
  BaseActive::unRollContext();
}

TEST_F(MassPhase, CalculateRunsTheMassPhasesOwnBalance) {
  // The override counts and computes nothing, which tells the two entry points apart. calculate
  // bypasses it and still obtains 4 * 2/4 = 2 for component 0, while calculateX dispatches to it.
  // A derived phase that overrides calculateMw_ is therefore not consulted by calculate.
  struct Counting : TestMass {
    void calculateMw_() override { ++calls; }
    int calls = 0;
  } p;
  p.mdot = Value(4, "kg/s");
  setAll(p.w, {2, 1, 1});
  p.calculate(7);
  EXPECT_EQ(p.calls, 0);
  EXPECT_DOUBLE_EQ(p.mdotcomps[0].toDouble(), 2.0);
  p.calculateX(MassBalanceMode::Mw);
  EXPECT_EQ(p.calls, 1);
}

TEST_F(MassPhase, UnsupportedModesNameTheBalanceTwice) {
  TestMass p;
  // The whole text is compared, so the repeated function name, the order of the lines and the
  // final newline all count.
  EXPECT_EQ(errorOf([&] { p.calculateX(MassBalanceMode::Nx); }),
            "Error was thrown by function: Phase::Mass::calculateX\n"
            "Smart enumerator error: Unrecognized massbalance: Nx\n"
            "Called from function: Phase::Mass::calculateX\n");
  EXPECT_NE(errorOf([&] {
              p.calculateX(static_cast<MassBalanceMode>(0));
            }).find("Unrecognized massbalance: Null"),
            std::string::npos);
}

// Runs without the fixture because flowonly works on the mode alone. Modes 1, 3 and 5 reduce to 5,
// and modes 2, 4 and 6 to 6.
TEST(MassFlowOnly, Modes) {
  struct Case {
    int mode;
    int result;  // 0: refused
  };
  const Case cases[] = {{1, 5}, {2, 6}, {3, 5}, {4, 6}, {5, 5}, {6, 6}, {0, 0}, {7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto mode = static_cast<MassBalanceMode>(c.mode);
    if (c.result) {
      EXPECT_EQ(static_cast<int>(Phase::flowonly(mode)), c.result);
    } else {
      // Both 0 and the out-of-range 7 are reported as Null, and the function is named once, with
      // no "Called from" line.
      EXPECT_EQ(errorOf([&] { Phase::flowonly(mode); }),
                "Error was thrown by function: Phase::flowonly\n"
                "Smart enumerator error: Unrecognized massbalance: Null\n");
    }
  }
}

TEST_F(MassPhase, IsPureComparesExactly) {
  struct Case {
    std::vector<double> w;
    bool pure;
  };
  // Pure means a single fraction of exactly 1 and zeros elsewhere. There is no tolerance, so
  // 0.9999999 fails, and {1, 1, 0} fails although it contains a 1. The fractions are judged as
  // written, without being normalised first.
  const Case cases[] = {{{1, 0, 0}, true},
                        {{0, 0, 1}, true},
                        {{0.9999999, 0.0000001, 0}, false},
                        {{1, 1, 0}, false},
                        {{0, 0, 0}, false}};
  TestMass p;
  for (const Case& c : cases) {
    setAll(p.w, c.w);
    EXPECT_EQ(p.isPure(), c.pure) << c.w[0] << " " << c.w[1] << " " << c.w[2];
  }
}

TEST_F(MassPhase, MixingAndRemoval) {
  TestMass a("a");
  TestMass b("b");
  setAll(a.mdotcomps, {1, 2, 3}, "kg/s");
  setAll(b.mdotcomps, {2, 1, 1}, "kg/s");
  // Only the component flows were set, so a.mdot and a.w still hold their starting values. The sum
  // rebuilds both from the new flows: 3 + 3 + 4 = 10 and 3/10 = 0.3.
  a += b;
  expectNumbers(a.mdotcomps, {3, 3, 4}, 1e-15, "mdotcomps after +=");
  EXPECT_DOUBLE_EQ(a.mdot.toDouble(), 10.0);
  expectNumbers(a.w, {0.3, 0.3, 0.4}, 1e-15, "w after +=");

  setAll(b.mdotcomps, {5, 1, 0}, "kg/s");
  a -= b;  // more of component 0 than there is: zero, never negative
  expectNumbers(a.mdotcomps, {0, 2, 4}, 1e-15, "mdotcomps after -=");
  // The total is summed after the cut-off at zero: 0 + 2 + 4 = 6. Subtracting b's total of 6 from
  // 10 would give 4.
  EXPECT_DOUBLE_EQ(a.mdot.toDouble(), 6.0);
  expectNumbers(a.w, {0, 1.0 / 3, 2.0 / 3}, 1e-15, "w after -=");
  EXPECT_TRUE(testphases::allIn(a.mdotcomps, "kg/s"));
}

TEST_F(MassPhase, ScalingLeavesTheFractions) {
  TestMass p;
  p.mdot = Value(1, "kg/s");
  setAll(p.mdotcomps, {1, 2, 3}, "kg/s");  // disagrees with mdot on purpose
  setAll(p.w, {0.7, 0.2, 0.1});
  // Total and component flows are scaled separately and no balance runs. An M balance would make
  // mdot 12, and an Mw balance would make the first flow 1.4.
  p *= Value(2.0);
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 2.0);
  expectNumbers(p.mdotcomps, {2, 4, 6}, 1e-15, "mdotcomps");
  expectNumbers(p.w, {0.7, 0.2, 0.1}, 1e-15, "w");
}

TEST_F(MassPhase, AFactorWithAUnitChangesTheUnitOfTheFlows) {
  // Scaling by a time turns the flows into masses; a set-up that writes mass flows then
  // meets a destination of another unit, and the error names the set-up as caller.
  TestMass p;
  p *= Value(2.0, "s");
  EXPECT_TRUE(testphases::in(p.mdot, "kg"));
  EXPECT_TRUE(testphases::allIn(p.mdotcomps, "kg"));
  const std::string message = errorOf([&] { p.setPure(MassBalanceMode::M, 0); });
  EXPECT_NE(message.find("destination already has incompatible units"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Phase::Mass::setPure\n"), std::string::npos);
  // Clearing keeps whatever unit the variable has.
  p.calculateX(MassBalanceMode::Mw);
  EXPECT_TRUE(testphases::allIn(p.mdotcomps, "kg"));
}

TEST_F(MassPhase, AddAndSubtractSelectedComponents) {
  // Must come before a and b are built, so that their vectors have four elements.
  testphases::setComponents({2, 4, 10, 20});
  TestMass a("a");
  TestMass b("b");
  setAll(a.mdotcomps, {1, 1, 1, 1}, "kg/s");
  setAll(b.mdotcomps, {5, 5, 5, 5}, "kg/s");
  a.mdot = Value(99, "kg/s");
  // The range is half-open, from the first index up to but not including the second, so 2, 2 is
  // empty. The balance still replaces the 99 by 1 + 1 + 1 + 1 = 4.
  a.addComponents(b, 2, 2);  // no flow changes, but the balance runs
  EXPECT_DOUBLE_EQ(a.mdot.toDouble(), 4.0);
  a.addComponents(b, 1, 3);
  expectNumbers(a.mdotcomps, {1, 6, 6, 1}, 1e-15, "after addComponents");
  EXPECT_DOUBLE_EQ(a.mdot.toDouble(), 14.0);
  setAll(b.mdotcomps, {0.5, 10, 0.5, 0.5}, "kg/s");
  // Touches components 0 and 1: 1 - 0.5 = 0.5, and 6 - 10 stops at 0. Components 2 and 3 keep 6
  // and 1, so the fractions divide by 7.5.
  a.subtractComponents(b, 0, 2);
  expectNumbers(a.mdotcomps, {0.5, 0, 6, 1}, 1e-15, "after subtractComponents");
  expectNumbers(a.w, {0.5 / 7.5, 0, 6 / 7.5, 1 / 7.5}, 1e-15, "w");
}

TEST_F(MassPhase, AddingComponentsOfAnotherRepresentationIsAProgrammingError) {
  TestMass a;
  TestMolar b;
  // The pattern is a regular expression, hence the escaped brackets. The call dies in a child
  // process, so a and b remain usable for the next check, which matches the source path in the
  // message instead of the condition.
  EXPECT_DEATH(a.addComponents(b, 0, 1), "representation\\(\\) == rhs.representation\\(\\)");
  EXPECT_DEATH(a.subtractComponents(b, 0, 1), "subprojects/phases/src/Mass");
}

TEST_F(MassPhase, ElementAccess) {
  TestMass p;
  p.flow(1) = Value(3, "kg/s");
  EXPECT_EQ(&p.flow(1), static_cast<Value*>(&p.mdotcomps[1]));
  EXPECT_EQ(&p.frac(2), static_cast<Value*>(&p.w[2]));
  EXPECT_EQ(&p.fracs(), &p.w);
  EXPECT_EQ(&p.totalFlow(), static_cast<Value*>(&p.mdot));
  const TestMass& q = p;
  EXPECT_DOUBLE_EQ(q.flow(1).toDouble(), 3.0);
  // An index past the end surfaces as the standard library's exception, not as the library's own
  // Error, so errorOf is not used here.
  EXPECT_THROW(q.flow(5), std::out_of_range);
  // Built while the list has three entries, and larger after it has grown to four; swapping these
  // steps would remove the mismatch that += has to meet.
  TestMass other;
  testphases::setComponents({2, 4, 10, 20});
  TestMass larger;
  EXPECT_THROW(larger += other, std::out_of_range);  // other has fewer elements
}

TEST_F(MassPhase, CalculatePropertiesChangesNothing) {
  TestMass p;
  // These fractions disagree with the equal component flows of a new phase, so a balance run by
  // calculateProperties would change mdotcomps and be noticed. The second call passes a negative
  // and a zero value without units, and they are accepted too.
  setAll(p.w, {0.5, 0.3, 0.2});
  const std::vector<double> w = testphases::numbers(p.w);
  const std::vector<double> m = testphases::numbers(p.mdotcomps);
  p.calculateProperties(Value(1e5, "Pa"), Value(300, "K"), true);
  p.calculateProperties(Value(-1.0), Value(0.0), false);
  EXPECT_EQ(testphases::numbers(p.w), w);
  EXPECT_EQ(testphases::numbers(p.mdotcomps), m);
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 2.7777777777777777);
}

TEST_F(MassPhase, EveryOperationNeedsComponents) {
  // A phase that outlives the component list: each operation refuses, naming itself once.
  TestMass p;
  // Both phases must exist before the list is cleared, because construction refuses an empty list
  // as well.
  TestMass other;
  components.clear();
  const MassBalanceMode Mw = MassBalanceMode::Mw;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // flow appears twice to reach both its non-const and its const overload. Indices and ranges fit
  // the three elements the phases still hold, so the empty list is the only reason to refuse.
  const Case cases[] = {
      {"Phase::Mass::fracs", [&] { p.fracs(); }},
      {"Phase::Mass::setup", [&] { p.setup(); }},
      {"Phase::Mass::flow", [&] { p.flow(0); }},
      {"Phase::Mass::flow", [&] { static_cast<const TestMass&>(p).flow(0); }},
      {"Phase::Mass::frac", [&] { p.frac(0); }},
      {"Phase::Mass::isPure", [&] { p.isPure(); }},
      {"Phase::Mass::calculate", [&] { p.calculate(0); }},
      {"Phase::Mass::calculateProperties",
       [&] { p.calculateProperties(Value(1e5, "Pa"), Value(300, "K"), true); }},
      {"Phase::Mass::calculateX", [&] { p.calculateX(Mw); }},
      {"Phase::Mass::operator+=", [&] { p += other; }},
      {"Phase::Mass::operator-=", [&] { p -= other; }},
      {"Phase::Mass::operator*=", [&] { p *= Value(2.0); }},
      {"Phase::Mass::addComponents", [&] { p.addComponents(other, 0, 1); }},
      {"Phase::Mass::subtractComponents", [&] { p.subtractComponents(other, 0, 1); }},
      {"Phase::Mass::setEquimolar", [&] { p.setEquimolar(Mw); }},
      {"Phase::Mass::setEquimass", [&] { p.setEquimass(Mw); }},
      {"Phase::Mass::setPure", [&] { p.setPure(Mw, 0); }},
      {"Phase::Mass::setImpure", [&] { p.setImpure(Mw, 0, 0.1); }},
      {"Phase::Mass::setEquimolarNoKey", [&] { p.setEquimolarNoKey(Mw, 0); }},
      {"Phase::Mass::setEquimassNoKey", [&] { p.setEquimassNoKey(Mw, 0); }},
      {"Phase::Mass::clearComposition", [&] { p.clearComposition(Mw); }},
      {"Phase::Mass::setSymmetrical", [&] { p.setSymmetrical(Mw, 0); }},
      {"Phase::Mass::setAsymmetrical", [&] { p.setAsymmetrical(Mw, true, 0); }},
  };
  // Exact equality also rules out a "Called from" line: each operation must check the list itself
  // before it calls another checked operation.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.call), std::string("Error was thrown by function: ") + c.name +
                                   "\nGeneric Run-Time error: No components defined\n");
}

}  // namespace
