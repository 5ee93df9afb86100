// The composition set-ups of the molar phase in all six modes.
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
using testphases::TestMolar;

const MassBalanceMode allModes[] = {MassBalanceMode::Nx, MassBalanceMode::Mx, MassBalanceMode::Nw,
                                    MassBalanceMode::Mw, MassBalanceMode::N,  MassBalanceMode::M};

class MolarSetups : public testphases::WithComponents {
protected:
  // The numbers become the molar masses of components 0, 1 and 2. They have to be in place before
  // a phase is constructed, because the phase gets one element per component.
  void SetUp() override { testphases::setComponents({2, 4, 10}); }
};

// The variable a mode starts from, and its unit.
const std::vector<Quantity>& written(const TestMolar& p, MassBalanceMode mode) {
  // Returns a reference into p, not a copy, because the first test compares addresses to tell
  // which vector a mode writes. The default branch stands for M, so an unrecognized mode would
  // also yield mdotcomps.
  switch (mode) {
    case MassBalanceMode::Nx:
    case MassBalanceMode::Mx: return p.x;
    case MassBalanceMode::Nw:
    case MassBalanceMode::Mw: return p.w;
    case MassBalanceMode::N: return p.ndotcomps;
    default: return p.mdotcomps;
  }
}
const char* unitOf(MassBalanceMode mode) {
  return mode == MassBalanceMode::N ? "kmol/s" : mode == MassBalanceMode::M ? "kg/s" : "";
}

TEST_F(MolarSetups, WhatEachWritesInEveryMode) {
  // Molar masses 2, 4 and 10. Columns: x (Nx, Mx), w (Nw, Mw), kmol/s (N), kg/s (M).
  struct Case {
    const char* name;
    std::function<void(Phase::Mass&, MassBalanceMode)> setup;
    std::vector<double> x, w, N, M;
  };
  const double third = 1.0 / 3;
  // The columns follow from the molar masses. Equal moles: 1 kmol/s of each weighs 2, 4 and 10
  // kg/s, so w is 2/16, 4/16 and 10/16. Equal masses: 1 kg/s of each is 0.5, 0.25 and 0.1 kmol/s,
  // so x is 0.5/0.85 = 10/17, then 5/17 and 2/17. Impure gives 0.01 to both other components and 1
  // - 2 * 0.01 to the chosen one, with the same numbers in every mode. A key is written as zero:
  // without component 0, x is 0.25/0.35 = 5/7 and 0.1/0.35 = 2/7.
  const Case cases[] = {
      {"equimolar",
       [](Phase::Mass& p, MassBalanceMode m) { p.setEquimolar(m); },
       {third, third, third},
       {0.125, 0.25, 0.625},
       {1, 1, 1},
       {2, 4, 10}},
      {"equimass",
       [](Phase::Mass& p, MassBalanceMode m) { p.setEquimass(m); },
       {10.0 / 17, 5.0 / 17, 2.0 / 17},
       {third, third, third},
       {0.5, 0.25, 0.1},
       {1, 1, 1}},
      {"pure",
       [](Phase::Mass& p, MassBalanceMode m) { p.setPure(m, 1); },
       {0, 1, 0},
       {0, 1, 0},
       {0, 1, 0},
       {0, 1, 0}},
      {"impure",
       [](Phase::Mass& p, MassBalanceMode m) { p.setImpure(m, 0, 0.01); },
       {0.98, 0.01, 0.01},
       {0.98, 0.01, 0.01},
       {0.98, 0.01, 0.01},
       {0.98, 0.01, 0.01}},
      {"equimolar no key",
       [](Phase::Mass& p, MassBalanceMode m) { p.setEquimolarNoKey(m, 2); },
       {0.5, 0.5, 0},
       {third, 2 * third, 0},
       {1, 1, 0},
       {2, 4, 0}},
      {"equimass no key",
       [](Phase::Mass& p, MassBalanceMode m) { p.setEquimassNoKey(m, 0); },
       {0, 5.0 / 7, 2.0 / 7},
       {0, 0.5, 0.5},
       {0, 0.25, 0.1},
       {0, 1, 1}},
      {"clear",
       [](Phase::Mass& p, MassBalanceMode m) { p.clearComposition(m); },
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (MassBalanceMode mode : allModes) {
      SCOPED_TRACE(std::string(c.name) + " " + Orvan::Utility::to_string(mode));
      TestMolar p;
      TestMolar before;
      c.setup(p, mode);
      const std::vector<double>& expected =
          mode == MassBalanceMode::N                                     ? c.N
          : mode == MassBalanceMode::M                                   ? c.M
          : (mode == MassBalanceMode::Nx || mode == MassBalanceMode::Mx) ? c.x
                                                                         : c.w;
      expectNumbers(written(p, mode), expected, 1e-15, "written");
      EXPECT_TRUE(testphases::allIn(written(p, mode), unitOf(mode)));
      // Nothing else changes: no conversion runs.
      for (MassBalanceMode other :
           {MassBalanceMode::Nx, MassBalanceMode::Nw, MassBalanceMode::N, MassBalanceMode::M}) {
        // The vector just written is skipped by address instead of by mode: for Mx the list holds
        // only Nx, yet both lead to p.x.
        if (&written(p, other) != &written(p, mode)) {
          EXPECT_EQ(testphases::numbers(written(p, other)),
                    testphases::numbers(written(before, other)));
        }
      }
      // The totals are stale after a set-up: equimolar in mode N writes 1, 1 and 1 kmol/s while
      // ndot keeps its initial value instead of 3. They become consistent only once calculateX has
      // run.
      EXPECT_EQ(p.ndot.toDouble(), before.ndot.toDouble());
      EXPECT_EQ(p.mdot.toDouble(), before.mdot.toDouble());
    }
  }
}

TEST_F(MolarSetups, ASetupAndItsConversionGiveTheComposition) {
  // Whatever the mode, equal moles end as equal molar fractions, equal masses as equal
  // mass fractions, and a pure component as a pure phase.
  for (MassBalanceMode mode : allModes) {
    SCOPED_TRACE(Orvan::Utility::to_string(mode));
    // One phase goes through all three set-ups, so each conversion must replace what the previous
    // one left. Its flow must not be zero, since a conversion without flow clears the fractions it
    // would otherwise derive.
    TestMolar p;
    p.setEquimolar(mode);
    p.calculateX(mode);
    expectNumbers(p.x, {1.0 / 3, 1.0 / 3, 1.0 / 3}, 1e-15, "x after equimolar");
    p.setEquimass(mode);
    p.calculateX(mode);
    expectNumbers(p.w, {1.0 / 3, 1.0 / 3, 1.0 / 3}, 1e-15, "w after equimass");
    p.setPure(mode, 2);
    p.calculateX(mode);
    EXPECT_TRUE(p.isPure());
    expectNumbers(p.w, {0, 0, 1}, 0, "w after pure");
  }
}

TEST_F(MolarSetups, Profiles) {
  testphases::setComponents({1, 1, 1, 1, 1});
  TestMolar p;
  // The expected numbers match a half sine over the five components, divided by its sum 2.4142 and
  // scaled to what the end value leaves, 1 - 5 * 0.1 = 0.5. The middle is 0.1 + 0.5 * 0.4142 =
  // 0.3071 and its neighbours are 0.1 + 0.5 * 0.2929 = 0.2464. The tolerance is half a unit of the
  // fourth decimal.
  p.setSymmetrical(MassBalanceMode::Mx, 0.1);
  expectNumbers(p.x, {0.1, 0.2464, 0.3071, 0.2464, 0.1}, 5e-5, "x");
  p.setAsymmetrical(MassBalanceMode::Nw, true, 0);
  // This profile is checked by its shape: it starts at the given zero, is still rising at the last
  // component and sums to one.
  EXPECT_NEAR(p.w[0].toDouble(), 0.0, 1e-16);
  EXPECT_LT(p.w[3].toDouble(), p.w[4].toDouble());
  double sum = 0;
  for (const Quantity& wi : p.w) sum += wi.toDouble();
  EXPECT_NEAR(sum, 1.0, 1e-15);
  // Through a reference to the mass phase, the mass phase's profile runs: Mw only.
  Phase::Mass& base = p;
  // The refusal names Phase::Mass, so which profile runs depends on the static type of the
  // reference. The other set-ups do reach the molar version through a Phase::Mass reference.
  EXPECT_NE(errorOf([&] {
              base.setSymmetrical(MassBalanceMode::Nx, 0);
            }).find("Phase::Mass::setSymmetrical"),
            std::string::npos);
  base.setSymmetrical(MassBalanceMode::Mw, 0);
  expectNumbers(p.w, {0, 0.2929, 0.4142, 0.2929, 0}, 5e-5, "w");
}

TEST_F(MolarSetups, Refusals) {
  TestMolar p;
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // Index 3 is the first one past the valid range 0 to 2. The third case passes a bad mode and a
  // bad index and gets the index error, so the index is checked first. The values 0 and 7 are not
  // modes, and both print as Null. The profiles write fractions and therefore refuse the flow
  // modes N and M.
  const Case cases[] = {
      {[&] { p.setPure(MassBalanceMode::Nx, 3); },
       "Error was thrown by function: Phase::MassMolar::setPure\n"
       "Generic Run-Time error: Wrong component index = 3  NCOMPONENTS = 3\n"
       "Called from function: Phase::MassMolar::setPure\n"},
      {[&] { p.setImpure(MassBalanceMode::Nx, -1, 0.01); },
       "Error was thrown by function: Phase::MassMolar::setImpure\n"
       "Generic Run-Time error: -1\n"
       "Called from function: Phase::MassMolar::setImpure\n"},
      {[&] { p.setEquimassNoKey(static_cast<MassBalanceMode>(0), 5); },
       "Error was thrown by function: Phase::MassMolar::setEquimassNoKey\n"
       "Generic Run-Time error: 5\n"
       "Called from function: Phase::MassMolar::setEquimassNoKey\n"},
      {[&] { p.setEquimolar(static_cast<MassBalanceMode>(7)); },
       "Error was thrown by function: Phase::MassMolar::setEquimolar\n"
       "Smart enumerator error: Unrecognized massbalance: Null\n"
       "Called from function: Phase::MassMolar::setEquimolar\n"},
      {[&] { p.setSymmetrical(MassBalanceMode::N, 0); },
       "Error was thrown by function: Phase::MassMolar::setSymmetrical\n"
       "Smart enumerator error: Unrecognized massbalance: N\n"
       "Called from function: Phase::MassMolar::setSymmetrical\n"},
      {[&] { p.setAsymmetrical(MassBalanceMode::M, false, 0); },
       "Error was thrown by function: Phase::MassMolar::setAsymmetrical\n"
       "Smart enumerator error: Unrecognized massbalance: M\n"
       "Called from function: Phase::MassMolar::setAsymmetrical\n"},
      {[&] { p.clearComposition(static_cast<MassBalanceMode>(0)); },
       "Error was thrown by function: Phase::MassMolar::clearComposition\n"
       "Smart enumerator error: Unrecognized massbalance: Null\n"
       "Called from function: Phase::MassMolar::clearComposition\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.message);
}

TEST_F(MolarSetups, CompositionsThatCannotBeFormedLeaveTheFractions) {
  // With a single component, leaving out component 0 leaves nothing to share, and a fraction would
  // be zero over zero. The set-up has to keep the old value and record a warning instead of
  // writing NaN.
  testphases::setComponents({7});
  struct Case {
    const char* name;
    std::function<void(TestMolar&)> setup;
    const char* variable;
  };
  const Case cases[] = {
      {"equimass no key, x", [](TestMolar& p) { p.setEquimassNoKey(MassBalanceMode::Nx, 0); }, "x"},
      {"equimolar no key, w", [](TestMolar& p) { p.setEquimolarNoKey(MassBalanceMode::Mw, 0); },
       "w"},
      {"symmetrical", [](TestMolar& p) { p.setSymmetrical(MassBalanceMode::Nx, 0); }, "x"},
      {"asymmetrical", [](TestMolar& p) { p.setAsymmetrical(MassBalanceMode::Nw, true, 0); }, "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMolar p;
    c.setup(p);
    expectNumbers(p.x, {1}, 0, "x");
    expectNumbers(p.w, {1}, 0, "w");
    // ASSERT rather than EXPECT, because the next check reads element 0 of the list.
    ASSERT_EQ(p.warnings.value.size(), 1u);
    EXPECT_NE(p.warnings.value[0].find(std::string(", ") + c.variable + " left as it was"),
              std::string::npos)
        << p.warnings.value[0];
  }
  // These can be formed with one component: its share or flow is zero.
  TestMolar p;
  // The key is written as zero and no other component exists to receive a share, so the fractions
  // end at zero without a warning, although they no longer sum to one.
  p.setEquimolarNoKey(MassBalanceMode::Nx, 0);
  p.setEquimassNoKey(MassBalanceMode::Mw, 0);
  p.setEquimolarNoKey(MassBalanceMode::N, 0);
  p.setEquimassNoKey(MassBalanceMode::N, 0);
  expectNumbers(p.x, {0}, 0, "x");
  expectNumbers(p.w, {0}, 0, "w");
  expectNumbers(p.ndotcomps, {0}, 0, "ndotcomps");
  EXPECT_TRUE(p.warnings.value.empty());
}

TEST_F(MolarSetups, ClearedElementsKeepTheirUnit) {
  // Scaled by a time, the flows are amounts. A cleared element keeps that unit; an element
  // given a new flow cannot take it, and the elements written before the failure stay.
  TestMolar p;
  // Multiplying by 1 s leaves the numbers alone and turns kg/s into kg, which makes a later
  // assignment in kg/s fail.
  p *= Value(1.0, "s");
  // Element 0 is the key and is cleared first; element 1 should then receive 1 kg/s and throws.
  // Its old amount is still there afterwards, so a failed set-up leaves the phase half changed.
  const std::string message = errorOf([&] { p.setEquimassNoKey(MassBalanceMode::M, 0); });
  EXPECT_NE(message.find("destination already has incompatible units"), std::string::npos);
  EXPECT_NE(message.find("Called from function: Phase::MassMolar::setEquimassNoKey\n"),
            std::string::npos);
  EXPECT_EQ(p.mdotcomps[0].toDouble(), 0.0);
  EXPECT_TRUE(testphases::in(p.mdotcomps[0], "kg"));
  EXPECT_NE(p.mdotcomps[1].toDouble(), 0.0);
  EXPECT_NE(errorOf([&] { p.setEquimass(MassBalanceMode::N); }).find("incompatible units"),
            std::string::npos);
}

}  // namespace
