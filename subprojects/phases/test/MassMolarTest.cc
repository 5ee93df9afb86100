// The molar phase: its six conversions, their zero branches, mixing, purity and the
// refusals, with the units each variable keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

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
using testphases::TestMolar;

class MolarPhase : public testphases::WithComponents {
protected:
  void SetUp() override { testphases::setComponents({2, 4, 10}); }
};

// Every variable of the phase in its SI unit, all numbers finite.
void expectUnitsAndFinite(const TestMolar& p) {
  EXPECT_TRUE(testphases::in(p.mdot, "kg/s"));
  EXPECT_TRUE(testphases::in(p.ndot, "kmol/s"));
  EXPECT_TRUE(testphases::in(p.AMW, "kg/kmol"));
  EXPECT_TRUE(testphases::allIn(p.mdotcomps, "kg/s"));
  EXPECT_TRUE(testphases::allIn(p.ndotcomps, "kmol/s"));
  EXPECT_TRUE(testphases::allIn(p.x, ""));
  EXPECT_TRUE(testphases::allIn(p.w, ""));
  for (double v : {p.mdot.toDouble(), p.ndot.toDouble(), p.AMW.toDouble()})
    EXPECT_TRUE(std::isfinite(v));
  for (const auto* vector : {&p.mdotcomps, &p.ndotcomps, &p.x, &p.w})
    for (const Quantity& q : *vector) EXPECT_TRUE(std::isfinite(q.toDouble())) << q.tag();
}

TEST_F(MolarPhase, NewPhase) {
  testphases::setComponents({2, 4});
  TestMolar p;
  expectNumbers(p.x, {0.5, 0.5}, 0, "x");
  // The flow is stored in kmol/s, hence the 3600: 10000 kg/h over 18 kg/kmol is 555.56 kmol/h,
  // shared equally by the two components.
  EXPECT_NEAR(p.ndot.toDouble() * 3600, 555.5555555555555, 1e-12);
  EXPECT_NEAR(p.ndotcomps[1].toDouble() * 3600, 277.77777777777777, 1e-12);
  // The initial 18 does not come from the components: 2 and 4 in equal parts would give 3. AMW
  // fits the composition only after the first conversion.
  EXPECT_DOUBLE_EQ(p.AMW.toDouble(), 18.0);
  EXPECT_EQ(p.representation(), MassBalanceMode::Nx);
  EXPECT_FALSE(p.ndot.output());
  EXPECT_EQ(p.x[1].tag(), "x[1]");
  EXPECT_EQ(p.ndotcomps[0].description(), "molar flow of C0");
  // These accessors return the members themselves, so assigning through them changes the phase. In
  // the Nx representation they lead to the molar flows and fractions.
  EXPECT_EQ(&p.totalFlow(), static_cast<Value*>(&p.ndot));
  EXPECT_EQ(&p.flow(1), static_cast<Value*>(&p.ndotcomps[1]));
  EXPECT_EQ(&p.frac(1), static_cast<Value*>(&p.x[1]));
  EXPECT_EQ(&p.fracs(), &p.x);
  // The const overload checks its index; 2 is one past the end for two components.
  EXPECT_THROW(static_cast<const TestMolar&>(p).flow(2), std::out_of_range);
  expectUnitsAndFinite(p);
}

TEST_F(MolarPhase, EveryModeReachesTheSameState) {
  // Molar masses 2, 4 and 10; 2 kmol/s with x (0.25, 0.25, 0.5): AMW 6.5 kg/kmol,
  // 13 kg/s, component flows (0.5, 0.5, 1) kmol/s and (1, 2, 10) kg/s.
  struct Case {
    MassBalanceMode mode;
    std::function<void(TestMolar&)> given;
  };
  // Each case sets only the inputs of its mode, so the conversion has to replace the initial
  // values of the rest. From moles, AMW = 0.25 * 2 + 0.25 * 4 + 0.5 * 10 = 6.5. From masses, 1 /
  // AMW = (1/2 + 2/4 + 10/10) / 13 = 2/13, which is the same.
  const Case cases[] = {
      {MassBalanceMode::Nx,
       [](TestMolar& p) {
         p.ndot = Value(2, "kmol/s");
         setAll(p.x, {2, 2, 4});  // normalised first
       }},
      {MassBalanceMode::Mx,
       [](TestMolar& p) {
         p.mdot = Value(13, "kg/s");
         setAll(p.x, {0.25, 0.25, 0.5});
       }},
      {MassBalanceMode::Nw,
       [](TestMolar& p) {
         p.ndot = Value(2, "kmol/s");
         setAll(p.w, {1, 2, 10});
       }},
      {MassBalanceMode::Mw,
       [](TestMolar& p) {
         p.mdot = Value(13, "kg/s");
         setAll(p.w, {1.0 / 13, 2.0 / 13, 10.0 / 13});
       }},
      {MassBalanceMode::N,
       [](TestMolar& p) {
         setAll(p.ndotcomps, {0.5, 0.5, 1}, "kmol/s");
       }},
      {MassBalanceMode::M,
       [](TestMolar& p) {
         setAll(p.mdotcomps, {1, 2, 10}, "kg/s");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    TestMolar p;
    c.given(p);
    p.calculateX(c.mode);
    const double tolerance = 1e-14;
    EXPECT_NEAR(p.AMW.toDouble(), 6.5, tolerance);
    EXPECT_NEAR(p.ndot.toDouble(), 2, tolerance);
    EXPECT_NEAR(p.mdot.toDouble(), 13, tolerance);
    expectNumbers(p.x, {0.25, 0.25, 0.5}, tolerance, "x");
    expectNumbers(p.w, {1.0 / 13, 2.0 / 13, 10.0 / 13}, tolerance, "w");
    expectNumbers(p.ndotcomps, {0.5, 0.5, 1}, tolerance, "ndotcomps");
    expectNumbers(p.mdotcomps, {1, 2, 10}, tolerance, "mdotcomps");
    expectUnitsAndFinite(p);
  }
}

TEST_F(MolarPhase, ZeroTotals) {
  // Start from a consistent state (the one above, reached from N), zero what the mode
  // divides by, run the conversion and compare every variable. NaN marks "left as it was".
  const double kept = NAN;
  struct Case {
    const char* name;
    MassBalanceMode mode;
    std::function<void(TestMolar&)> given;
    double mdot, ndot, amw;
    std::vector<double> x, w, ndotcomps, mdotcomps;
  };
  const std::vector<double> keptAll{kept, kept, kept};
  const std::vector<double> zeros{0, 0, 0};
  // When the fractions sum to zero, the given total and AMW stay and the rest is cleared. When the
  // total is zero, the given fractions stay and still yield AMW 6.5, but the flows and the other
  // kind of fraction become zero. When the component flows are zero, both totals are zero and AMW
  // keeps its value.
  const Case cases[] = {
      {"Nx, molar fractions sum to zero", MassBalanceMode::Nx,
       [](TestMolar& p) {
         setAll(p.x, {0, 0, 0});
       },
       0, kept, kept, zeros, zeros, zeros, zeros},
      {"Nx, no molar flow",
       MassBalanceMode::Nx,
       [](TestMolar& p) { p.ndot = Value(0, "kmol/s"); },
       0,
       0,
       6.5,
       {0.25, 0.25, 0.5},
       zeros,
       zeros,
       zeros},
      {"Mx, molar fractions sum to zero", MassBalanceMode::Mx,
       [](TestMolar& p) {
         setAll(p.x, {0, 0, 0});
       },
       kept, 0, kept, zeros, zeros, zeros, zeros},
      {"Mx, no mass flow",
       MassBalanceMode::Mx,
       [](TestMolar& p) { p.mdot = Value(0, "kg/s"); },
       0,
       0,
       6.5,
       {0.25, 0.25, 0.5},
       zeros,
       zeros,
       zeros},
      {"Nw, mass fractions sum to zero", MassBalanceMode::Nw,
       [](TestMolar& p) {
         setAll(p.w, {0, 0, 0});
       },
       0, kept, kept, zeros, zeros, zeros, zeros},
      {"Nw, no molar flow",
       MassBalanceMode::Nw,
       [](TestMolar& p) { p.ndot = Value(0, "kmol/s"); },
       0,
       0,
       6.5,
       zeros,
       {1.0 / 13, 2.0 / 13, 10.0 / 13},
       zeros,
       zeros},
      {"Mw, mass fractions sum to zero", MassBalanceMode::Mw,
       [](TestMolar& p) {
         setAll(p.w, {0, 0, 0});
       },
       kept, 0, kept, zeros, zeros, zeros, zeros},
      {"Mw, no mass flow",
       MassBalanceMode::Mw,
       [](TestMolar& p) { p.mdot = Value(0, "kg/s"); },
       0,
       0,
       6.5,
       zeros,
       {1.0 / 13, 2.0 / 13, 10.0 / 13},
       zeros,
       zeros},
      // No material: equal fractions when the molar flows were given, none for mass flows.
      {"N, no component flows",
       MassBalanceMode::N,
       [](TestMolar& p) {
         setAll(p.ndotcomps, {0, 0, 0}, "kmol/s");
       },
       0,
       0,
       kept,
       {1.0 / 3, 1.0 / 3, 1.0 / 3},
       {1.0 / 3, 1.0 / 3, 1.0 / 3},
       zeros,
       zeros},
      {"M, no component flows", MassBalanceMode::M,
       [](TestMolar& p) {
         setAll(p.mdotcomps, {0, 0, 0}, "kg/s");
       },
       0, 0, kept, zeros, zeros, zeros, zeros},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMolar p;
    // Going through N first makes the variables consistent and non-zero, so one that is left alone
    // can be told from one that is cleared.
    setAll(p.ndotcomps, {0.5, 0.5, 1}, "kmol/s");
    p.calculateX(MassBalanceMode::N);
    c.given(p);
    TestMolar before;
    // The snapshot has to be taken after the input was zeroed and before the conversion runs, as
    // it is the reference for the variables marked as kept.
    before.Object::operator=(p);
    p.calculateX(c.mode);
    auto check = [](const Value& actual, double expected, const Value& old, const char* what) {
      EXPECT_DOUBLE_EQ(actual.toDouble(), std::isnan(expected) ? old.toDouble() : expected) << what;
    };
    auto checkAll = [&](const std::vector<Quantity>& actual, const std::vector<double>& expected,
                        const std::vector<Quantity>& old, const char* what) {
      for (std::size_t i = 0; i < expected.size(); ++i) check(actual[i], expected[i], old[i], what);
    };
    check(p.mdot, c.mdot, before.mdot, "mdot");
    check(p.ndot, c.ndot, before.ndot, "ndot");
    check(p.AMW, c.amw, before.AMW, "AMW");
    checkAll(p.x, c.x, before.x, "x");
    checkAll(p.w, c.w, before.w, "w");
    checkAll(p.ndotcomps, c.ndotcomps, before.ndotcomps, "ndotcomps");
    checkAll(p.mdotcomps, c.mdotcomps, before.mdotcomps, "mdotcomps");
    expectUnitsAndFinite(p);
  }
}

TEST_F(MolarPhase, ModesAndCalculate) {
  TestMolar p;
  EXPECT_EQ(errorOf([&] { p.calculateX(static_cast<MassBalanceMode>(0)); }),
            "Error was thrown by function: Phase::MassMolar::calculateX\n"
            "Smart enumerator error: Unrecognized massbalance: Null\n"
            "Called from function: Phase::MassMolar::calculateX\n");
  // calculate runs the Nx conversion, whatever its level.
  p.ndot = Value(2, "kmol/s");
  setAll(p.x, {1, 1, 2});
  // The fractions 1, 1 and 2 are normalised to 0.25, 0.25 and 0.5, so mdot is 2 * 6.5 = 13.
  // Doubling ndot alone then gives 26.
  p.calculate(5);
  EXPECT_NEAR(p.mdot.toDouble(), 13, 1e-14);
  p.ndot = Value(4, "kmol/s");
  p.calculate(0);
  EXPECT_NEAR(p.mdot.toDouble(), 26, 1e-14);
}

TEST_F(MolarPhase, MixingWithMolarAndMassPhases) {
  TestMolar a("a");
  TestMolar b("b");
  setAll(a.ndotcomps, {1, 0, 0}, "kmol/s");
  a.calculateX(MassBalanceMode::N);
  setAll(b.ndotcomps, {0, 1, 2}, "kmol/s");
  // b has not been converted; only its ndotcomps are set. Adding works from these flows and
  // recomputes a from the sums: 1 * 2 + 1 * 4 + 2 * 10 = 26 kg/s.
  a += b;  // molar flows added
  expectNumbers(a.ndotcomps, {1, 1, 2}, 0, "ndotcomps");
  expectNumbers(a.x, {0.25, 0.25, 0.5}, 1e-15, "x");
  EXPECT_DOUBLE_EQ(a.mdot.toDouble(), 26.0);

  TestMass m;
  setAll(m.mdotcomps, {2, 0, 0}, "kg/s");
  a += m;  // a mass-only phase: its mass flows are added and the rest recomputed from them
  // Before the addition a held 2, 4 and 20 kg/s. Component 0 is now 4 kg/s, or 2 kmol/s at molar
  // mass 2, and ndot is 2 + 1 + 2.
  expectNumbers(a.mdotcomps, {4, 4, 20}, 1e-14, "mdotcomps");
  expectNumbers(a.ndotcomps, {2, 1, 2}, 1e-14, "ndotcomps");
  EXPECT_DOUBLE_EQ(a.ndot.toDouble(), 5.0);

  setAll(b.ndotcomps, {3, 0.5, 0}, "kmol/s");
  a -= b;  // more of component 0 than there is: zero, never negative
  // The limit applies per component: 2 - 3 becomes 0 while 1 - 0.5 leaves 0.5. The fractions are
  // then taken from the remaining total of 2.5.
  expectNumbers(a.ndotcomps, {0, 0.5, 2}, 1e-14, "ndotcomps after -=");
  expectNumbers(a.x, {0, 0.2, 0.8}, 1e-14, "x after -=");
  setAll(m.mdotcomps, {0, 5, 0}, "kg/s");
  // Removal by mass has the same limit. Component 1 has 0.5 * 4 = 2 kg/s and would lose 5, so just
  // component 2 is left and the phase counts as pure.
  a -= m;
  expectNumbers(a.mdotcomps, {0, 0, 20}, 1e-14, "mdotcomps after -= mass");
  EXPECT_TRUE(a.isPure());
  expectUnitsAndFinite(a);
}

TEST_F(MolarPhase, ScalingAllFlows) {
  TestMolar p;
  setAll(p.ndotcomps, {0.5, 0.5, 1}, "kmol/s");
  p.calculateX(MassBalanceMode::N);
  // The factor must reach totals and component flows alike, but not AMW or the fractions. Doubling
  // is exact in binary floating point, which allows the zero tolerances.
  p *= Value(2.0);
  EXPECT_DOUBLE_EQ(p.ndot.toDouble(), 4.0);
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 26.0);
  expectNumbers(p.ndotcomps, {1, 1, 2}, 0, "ndotcomps");
  expectNumbers(p.mdotcomps, {2, 4, 20}, 0, "mdotcomps");
  expectNumbers(p.x, {0.25, 0.25, 0.5}, 0, "x");
  EXPECT_DOUBLE_EQ(p.AMW.toDouble(), 6.5);
}

TEST_F(MolarPhase, AssigningAZeroFlowNeedsTheFlowUnit) {
  // Scaled by a time, the flows are amounts; the N conversion starts by assigning a zero
  // molar flow to "ndot" and is refused, naming the conversion and the dispatch.
  TestMolar p;
  p *= Value(1.0, "s");
  EXPECT_TRUE(testphases::in(p.ndot, "kmol"));
  const std::string message = errorOf([&] { p.calculateX(MassBalanceMode::N); });
  EXPECT_NE(message.find("destination already has incompatible units"), std::string::npos)
      << message;
  // The trace runs from the inside out: each level adds its line as the error passes through, so a
  // conversion that did not add its name would leave a gap here.
  EXPECT_NE(message.find("Called from function: Phase::MassMolar::calculateN_\n"
                         "Called from function: Phase::MassMolar::calculateX\n"),
            std::string::npos)
      << message;
  // Clearing keeps the unit the element has.
  p.clearComposition(MassBalanceMode::N);
  EXPECT_TRUE(testphases::allIn(p.ndotcomps, "kmol"));
}

TEST_F(MolarPhase, PurityWithinTenEpsilons) {
  testphases::setComponents({2, 4});
  TestMolar p;
  struct Case {
    std::vector<double> x;
    bool pure;
  };
  // One fraction close to one is not enough, as 1 and 1 shows, and neither are zeros alone. A
  // deviation of 1e-15 is about 4.5 double epsilons and still passes; 0.001 does not.
  const Case cases[] = {{{1, 0}, true},          {{0, 1}, true},  {{1 - 1e-15, 1e-15}, true},
                        {{0.999, 0.001}, false}, {{1, 1}, false}, {{0, 0}, false}};
  for (const Case& c : cases) {
    // isPure reads x as it stands. No conversion runs, so fractions that do not sum to one reach
    // the check unchanged.
    setAll(p.x, c.x);
    EXPECT_EQ(p.isPure(), c.pure) << c.x[0] << " " << c.x[1];
  }
}

TEST_F(MolarPhase, EveryCheckingOperationNeedsComponents) {
  TestMolar p;
  // Emptied only after the phase exists, so its elements are still there and the refusal has to
  // come from looking at the shared list.
  components.clear();
  const MassBalanceMode Nx = MassBalanceMode::Nx;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // The mode and index arguments are valid, so the empty list is the sole reason to refuse. flow
  // is listed twice to cover both its const and its non-const overload.
  const Case cases[] = {
      {"Phase::MassMolar::fracs", [&] { p.fracs(); }},
      {"Phase::MassMolar::calculate", [&] { p.calculate(0); }},
      {"Phase::MassMolar::flow", [&] { p.flow(0); }},
      {"Phase::MassMolar::flow", [&] { static_cast<const TestMolar&>(p).flow(0); }},
      {"Phase::MassMolar::frac", [&] { p.frac(0); }},
      {"Phase::MassMolar::isPure", [&] { p.isPure(); }},
      {"Phase::MassMolar::clearComposition", [&] { p.clearComposition(Nx); }},
      {"Phase::MassMolar::calculateX", [&] { p.calculateX(Nx); }},
      {"Phase::MassMolar::setEquimolar", [&] { p.setEquimolar(Nx); }},
      {"Phase::MassMolar::setEquimass", [&] { p.setEquimass(Nx); }},
      {"Phase::MassMolar::setPure", [&] { p.setPure(Nx, 0); }},
      {"Phase::MassMolar::setImpure", [&] { p.setImpure(Nx, 0, 0.1); }},
      {"Phase::MassMolar::setEquimolarNoKey", [&] { p.setEquimolarNoKey(Nx, 0); }},
      {"Phase::MassMolar::setEquimassNoKey", [&] { p.setEquimassNoKey(Nx, 0); }},
  };
  // The expected text ends without a "Called from function" line, unlike the refusal of an
  // unrecognized mode, so the whole string is compared.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.call), std::string("Error was thrown by function: ") + c.name +
                                   "\nGeneric Run-Time error: No components defined\n");
}

}  // namespace
