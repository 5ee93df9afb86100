// The composition set-ups of the mass phase: what each writes in Mw and in M, what it
// leaves alone, the refusals, and the compositions that cannot be formed.
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "TestPhases.h"
#include "orvan/components/ListComponents.h"
#include "orvan/utility/Enumerations.h"

namespace {

using Orvan::Utility::MassBalanceMode;
using testphases::errorOf;
using testphases::expectNumbers;
using testphases::setAll;
using testphases::TestMass;
// The mode picks where a set-up writes: Mw the mass fractions w, M the component flows mdotcomps.
// The tests below also use it to choose which vector to compare.
constexpr MassBalanceMode Mw = MassBalanceMode::Mw;
constexpr MassBalanceMode M = MassBalanceMode::M;

// Adds nothing of its own. The tests need component lists of different lengths, so each puts its
// own list in place before it makes a phase.
class MassSetups : public testphases::WithComponents {};

// Each set-up runs on a fresh phase, and the vector its mode does not address must keep its
// starting numbers.
TEST_F(MassSetups, WhatEachWrites) {
  struct Case {
    const char* name;
    std::vector<double> molarMasses;
    MassBalanceMode mode;
    std::function<void(Phase::Mass&)> setup;
    // The flows are compared as bare numbers, so their unit is checked separately.
    std::vector<double> expected;  // "w" for Mw, "mdotcomps" in kg/s for M
  };
  // With molar masses 2, 4 and 10, equal moles give w = 2/16, 4/16, 10/16, while in M each
  // component flows at its molar mass in kg/s. An impurity of 0.01 leaves the key 1 - 2 * 0.01 =
  // 0.98. The symmetrical numbers match sin(pi t) at t = 0, 0.25, 0.5, 0.75, 1 divided by their
  // sum 2.4142. A blend b turns w into b + (1 - n b) w: 0.1 + 0.5 * 0.4142 = 0.3071. Rising
  // matches 1 - cos(pi t / 2) and falling cos(pi t / 2), so the two are not mirror images.
  const Case cases[] = {
      {"equimolar Mw",
       {2, 4, 10},
       Mw,
       [](Phase::Mass& p) { p.setEquimolar(Mw); },
       {0.125, 0.25, 0.625}},
      {"equimolar M", {2, 4, 10}, M, [](Phase::Mass& p) { p.setEquimolar(M); }, {2, 4, 10}},
      {"equimass Mw",
       {2, 4, 10, 20},
       Mw,
       [](Phase::Mass& p) { p.setEquimass(Mw); },
       {0.25, 0.25, 0.25, 0.25}},
      {"equimass M", {2, 4, 10, 20}, M, [](Phase::Mass& p) { p.setEquimass(M); }, {1, 1, 1, 1}},
      {"pure Mw", {2, 4, 10}, Mw, [](Phase::Mass& p) { p.setPure(Mw, 1); }, {0, 1, 0}},
      {"pure M", {2, 4, 10}, M, [](Phase::Mass& p) { p.setPure(M, 2); }, {0, 0, 1}},
      {"impure Mw",
       {2, 4, 10},
       Mw,
       [](Phase::Mass& p) { p.setImpure(Mw, 0, 0.01); },
       {0.98, 0.01, 0.01}},
      {"impure M", {2, 4, 10}, M, [](Phase::Mass& p) { p.setImpure(M, 1, 0.1); }, {0.1, 0.8, 0.1}},
      {"equimass no key Mw",
       {2, 4, 10},
       Mw,
       [](Phase::Mass& p) { p.setEquimassNoKey(Mw, 0); },
       {0, 0.5, 0.5}},
      {"equimass no key M",
       {2, 4, 10},
       M,
       [](Phase::Mass& p) { p.setEquimassNoKey(M, 0); },
       {0, 1, 1}},
      {"equimolar no key Mw",
       {2, 4, 10},
       Mw,
       [](Phase::Mass& p) { p.setEquimolarNoKey(Mw, 2); },
       {1.0 / 3, 2.0 / 3, 0}},
      {"equimolar no key M",
       {2, 4, 10},
       M,
       [](Phase::Mass& p) { p.setEquimolarNoKey(M, 1); },
       {2, 0, 10}},
      {"clear Mw", {2, 4, 10}, Mw, [](Phase::Mass& p) { p.clearComposition(Mw); }, {0, 0, 0}},
      {"clear M", {2, 4, 10}, M, [](Phase::Mass& p) { p.clearComposition(M); }, {0, 0, 0}},
      {"symmetrical",
       {1, 1, 1, 1, 1},
       Mw,
       [](Phase::Mass& p) { p.setSymmetrical(Mw, 0); },
       {0, 0.2929, 0.4142, 0.2929, 0}},
      {"symmetrical blended",
       {1, 1, 1, 1, 1},
       Mw,
       [](Phase::Mass& p) { p.setSymmetrical(Mw, 0.1); },
       {0.1, 0.2464, 0.3071, 0.2464, 0.1}},
      {"asymmetrical rising",
       {1, 1, 1},
       Mw,
       [](Phase::Mass& p) { p.setAsymmetrical(Mw, true, 0); },
       {0, 0.2265, 0.7735}},
      {"asymmetrical falling",
       {1, 1, 1},
       Mw,
       [](Phase::Mass& p) { p.setAsymmetrical(Mw, false, 0); },
       {0.5858, 0.4142, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ComponentGeneric*> list;
    for (std::size_t i = 0; i < c.molarMasses.size(); ++i)
      list.push_back(new testphases::MassOnlyComponent("C" + std::to_string(i), c.molarMasses[i]));
    // The list has to be in place before the phase is built, so that w and mdotcomps have one
    // entry per component of this case.
    orvantesting::ScopedComponents::install(list);
    TestMass p;
    // No case in M has flows that add up to 7 (equimolar gives 16, equimass 4), so a balance run
    // by the set-up would show as a changed mdot.
    p.mdot = Value(7, "kg/s");
    const std::vector<double> wBefore = testphases::numbers(p.w);
    const std::vector<double> mBefore = testphases::numbers(p.mdotcomps);
    c.setup(p);
    if (c.mode == Mw) {
      // The profile fractions are written to four decimals, hence half a unit of the last one as
      // tolerance.
      expectNumbers(p.w, c.expected, 5e-5, "w");
      // Compared exactly, without tolerance: an untouched vector keeps its very numbers.
      EXPECT_EQ(testphases::numbers(p.mdotcomps), mBefore);
    } else {
      expectNumbers(p.mdotcomps, c.expected, 1e-15, "mdotcomps");
      EXPECT_TRUE(testphases::allIn(p.mdotcomps, "kg/s"));
      EXPECT_EQ(testphases::numbers(p.w), wBefore);
    }
    EXPECT_TRUE(testphases::allIn(p.w, ""));
    EXPECT_EQ(p.mdot.toDouble(), 7.0);  // no balance runs
    EXPECT_TRUE(p.warnings.value.empty());
  }
}

TEST_F(MassSetups, RefusalsNameTheSetupAsThrowerAndCaller) {
  testphases::setComponents({2, 4, 10});
  TestMass p;
  // The calls share one phase through the captured reference, so p has to outlive the table.
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // Three components make 0 to 2 the valid indices, so 3 and -1 lie just outside either end. The
  // profiles take Mw but refuse M, and a mode value outside the enumeration is reported as Null.
  const Case cases[] = {
      {[&] { p.setPure(Mw, 3); },
       "Error was thrown by function: Phase::Mass::setPure\n"
       "Generic Run-Time error: 3\n"
       "Called from function: Phase::Mass::setPure\n"},
      {[&] { p.setPure(MassBalanceMode::Nx, 1); },
       "Error was thrown by function: Phase::Mass::setPure\n"
       "Smart enumerator error: Unrecognized massbalance: Nx\n"
       "Called from function: Phase::Mass::setPure\n"},
      // The index is checked before the mode.
      {[&] { p.setPure(MassBalanceMode::Nx, 3); },
       "Error was thrown by function: Phase::Mass::setPure\n"
       "Generic Run-Time error: 3\n"
       "Called from function: Phase::Mass::setPure\n"},
      {[&] { p.setImpure(Mw, -1, 0.1); },
       "Error was thrown by function: Phase::Mass::setImpure\n"
       "Generic Run-Time error: -1\n"
       "Called from function: Phase::Mass::setImpure\n"},
      {[&] { p.setSymmetrical(M, 0); },
       "Error was thrown by function: Phase::Mass::setSymmetrical\n"
       "Smart enumerator error: Unrecognized massbalance: M\n"
       "Called from function: Phase::Mass::setSymmetrical\n"},
      {[&] { p.setAsymmetrical(static_cast<MassBalanceMode>(9), true, 0); },
       "Error was thrown by function: Phase::Mass::setAsymmetrical\n"
       "Smart enumerator error: Unrecognized massbalance: Null\n"
       "Called from function: Phase::Mass::setAsymmetrical\n"},
      {[&] { p.clearComposition(MassBalanceMode::N); },
       "Error was thrown by function: Phase::Mass::clearComposition\n"
       "Smart enumerator error: Unrecognized massbalance: N\n"
       "Called from function: Phase::Mass::clearComposition\n"},
  };
  // The whole text is compared, line breaks included, so a change of wording in the error class
  // shows up here too.
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.message);
}

TEST_F(MassSetups, CompositionsThatCannotBeFormedLeaveTheFractions) {
  // Leaving out the only component (0 / 0), a profile over one component (t = 0 / 0) and a
  // blend of exactly 1 / n (a division by zero): the fractions stay, a warning says why.
  struct Case {
    const char* name;
    std::vector<double> molarMasses;
    std::function<void(Phase::Mass&)> setup;
  };
  // With one component t = i / (n - 1) is 0 / 0 whatever the blend; 0.5 is used there because it
  // differs from 1 / n = 1. The blends 0.25 over four components and 0.5 over two make 1 - n b
  // exactly zero, as both numbers are exact in binary.
  const Case cases[] = {
      {"equimolar without the only component",
       {7},
       [](Phase::Mass& p) { p.setEquimolarNoKey(Mw, 0); }},
      {"symmetrical over one component", {7}, [](Phase::Mass& p) { p.setSymmetrical(Mw, 0); }},
      {"asymmetrical over one component",
       {7},
       [](Phase::Mass& p) { p.setAsymmetrical(Mw, true, 0.5); }},
      {"blend of 1/n", {2, 4, 10, 20}, [](Phase::Mass& p) { p.setSymmetrical(Mw, 0.25); }},
      {"asymmetrical blend of 1/n",
       {2, 4},
       [](Phase::Mass& p) { p.setAsymmetrical(Mw, false, 0.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ComponentGeneric*> list;
    for (std::size_t i = 0; i < c.molarMasses.size(); ++i)
      list.push_back(new testphases::MassOnlyComponent("C" + std::to_string(i), c.molarMasses[i]));
    orvantesting::ScopedComponents::install(list);
    TestMass p;
    const std::vector<double> before = testphases::numbers(p.w);
    c.setup(p);
    // The second call shows that the warning is not repeated and that w survives a second refusal.
    c.setup(p);
    // A NaN never equals itself, so this also fails if one was written into w.
    EXPECT_EQ(testphases::numbers(p.w), before);
    // ASSERT rather than EXPECT, because the next check reads the first warning and must not do so
    // on an empty list.
    ASSERT_EQ(p.warnings.value.size(), 1u);  // once, however often it happens
    EXPECT_NE(p.warnings.value[0].find("would not be finite, w left as it was"), std::string::npos)
        << p.warnings.value[0];
  }
}

TEST_F(MassSetups, LeavingOutTheOnlyComponentByMassOrInFlows) {
  // These can be formed: the single fraction or flow is simply zero.
  testphases::setComponents({7});
  TestMass p;
  p.setEquimassNoKey(Mw, 0);
  expectNumbers(p.w, {0}, 0, "w");
  // The same set-up in Mw has no finite result for one component, as it divides by the total; in M
  // there is no total to divide by.
  p.setEquimolarNoKey(M, 0);
  expectNumbers(p.mdotcomps, {0}, 0, "mdotcomps");
  EXPECT_TRUE(p.warnings.value.empty());
}

// The balance runs in both directions: from flows to total and fractions, then from total and
// fractions to flows.
TEST_F(MassSetups, ASetupFollowedByItsBalance) {
  testphases::setComponents({2, 4, 10});
  TestMass p;
  p.setEquimolar(M);
  // The flows 2, 4 and 10 kg/s add up to mdot = 16, and w follows as each flow over that total.
  p.calculateX(M);
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 16.0);
  expectNumbers(p.w, {0.125, 0.25, 0.625}, 1e-15, "w");
  // The first balance left 16 in mdot. In Mw the total is an input, so it is set anew before the
  // balance spreads it: 8 * {0, 0, 1}.
  p.mdot = Value(8, "kg/s");
  p.setPure(Mw, 2);
  p.calculateX(Mw);
  expectNumbers(p.mdotcomps, {0, 0, 8}, 0, "mdotcomps");
  EXPECT_TRUE(p.isPure());
}

}  // namespace
