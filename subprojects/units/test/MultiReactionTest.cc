// The two-phase reactions: the conversion-limited reaction across two phases, the phase
// transfer with its common bounding factor, and the electrochemical stack through a test
// cell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ReactionTestPhases.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/MultiReactionElectrochemical.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testreactions::flow;
using testreactions::phase;

namespace {

// Fixture for the two-phase units. It owns the two side phases, which outlive the local reactions
// of a test body, because the reactions refer to them through plain pointers.
class TwoPhase : public testrouting::WithKernelComponents {
protected:
  // Builds the unit by its registered type name, so the factory registration is exercised as well.
  // A node of another type gives a null pointer.
  template <class T>
  std::unique_ptr<T> make() {
    std::unique_ptr<Node> node(NodeFactory().create(
        std::string(T::typeName), Defaults("MR", "two-phase"), 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
  }
  // Gives the reaction two fresh side phases, with flows listed in component order. Assigning p0
  // and p1 destroys the phases of the previous call, so outp must be set again here before the
  // next calculation.
  void bind(MultiReaction<2>& r, const std::vector<double>& side0,
            const std::vector<double>& side1) {
    p0 = phase(side0);
    p1 = phase(side1);
    r.outp[0] = p0.get();
    r.outp[1] = p1.get();
  }
  std::unique_ptr<PhaseTotal> p0, p1;
};

// A cell whose parameters are fixed numbers, so that the stack's relations can be checked.
class TestCell : public MultiReactionElectrochemical {
public:
  TestCell()
      : MultiReactionElectrochemical(Defaults("CELL", "test cell"), 0, nullptr, nullptr, nullptr) {}
  // Leaves the cell's parameters alone and just counts the call, so the tests can set Kin, E0 and
  // the options themselves and see that the stack asks for its parameters once.
  void calculateCellParameters(const Value&, const Value&, const Vector&, const Vector&) override {
    ++calls;
  }
  int calls = 0;
};

}  // namespace

TEST_F(TwoPhase, ConversionLimitedByTheKeyReactant) {
  // CO2 of side 0 (component 0, the key) reacts to CH4 on side 1.
  auto r = make<MultiReaction<2>>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->type(), "MultiReaction<2>");
  EXPECT_EQ(r->nPhases.value, 2);
  r->keyphase = 0;
  r->keycomp = 0;
  // Coefficients are indexed by side, then component: negative consumes, positive produces.
  r->coeffv[0][0] = Value(-1.0);
  r->coeffv[1][1] = Value(1.0);
  // Comparing addresses shows that the path lookup reaches the coefficient itself, not a copy of
  // it.
  EXPECT_EQ(&r->Q("coeffv[1][1]"), &static_cast<Value&>(r->coeffv[1][1]));
  bind(*r, {4.0, 1.0}, {0.0, 2.0});
  // A conversion of 1.2 would consume 4.8 kmol/s of the 4.0 present. The calculation reports this
  // and goes on with actz limited to 1, so conv is 4.0.
  r->z = Value(1.2);
  r->calculate(0);
  ASSERT_EQ(r->errors.value.size(), 1u);
  EXPECT_EQ(r->errors.value[0], "Conversion too high for component CO2;");
  EXPECT_DOUBLE_EQ(r->actz.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(r->conv.toDouble(), 4.0);
  // The scratch phases hold the changes of flow, not the resulting flows: -4 of CO2 on side 0 and
  // +4 of CH4 on side 1.
  EXPECT_DOUBLE_EQ(flow(r->phases[0], 0), -4.0);
  EXPECT_DOUBLE_EQ(flow(r->phases[1], 1), 4.0);
  EXPECT_EQ(flow(r->phases[1], 0), 0.0);
  EXPECT_EQ(r->nCalculations.value, 1);

  // z 0: no rate, no error; one side empty still runs.
  bind(*r, {4.0}, {});
  r->z = Value(0.0);
  r->calculate(0);
  // The message of the previous run is gone, so a new calculation does not pile errors onto old
  // ones.
  EXPECT_TRUE(r->errors.value.empty());
  EXPECT_EQ(r->conv.toDouble(), 0.0);
  EXPECT_EQ(r->nCalculations.value, 2);
}

TEST_F(TwoPhase, ReactantOfTheOtherPhaseLimits) {
  // CO2 (side 0) + H2O (side 1) -> CH4 (side 1); only 1 kmol/s of H2O.
  auto r = make<MultiReaction<2>>();
  r->keyphase = 0;
  r->keycomp = 0;
  r->coeffv[0][0] = Value(-1.0);
  r->coeffv[1][2] = Value(-1.0);
  r->coeffv[1][1] = Value(1.0);
  bind(*r, {4.0}, {0.0, 0.0, 1.0});
  // Half of the 4 kmol/s of CO2 would need 2 kmol/s of H2O, but side 1 has 1. The extent falls to
  // 1 kmol/s, which is 1 / 4 = 0.25 of the key component.
  r->z = Value(0.5);
  r->calculate(0);
  ASSERT_EQ(r->errors.value.size(), 1u);
  EXPECT_EQ(r->errors.value[0], "Conversion too high for component H2O;");
  EXPECT_DOUBLE_EQ(r->actz.toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(flow(r->phases[1], 2), -1.0);
  EXPECT_DOUBLE_EQ(flow(r->phases[0], 0), -1.0);
}

TEST_F(TwoPhase, ChecksEndTheCalculationAndEmptyTheScratchPhases) {
  struct Case {
    const char* name;
    int keyphase, keycomp;
    double keyCoefficient;
    std::vector<double> side0;
    const char* error;
  };
  // Side 1 stays empty in these cases, so an empty side0 leaves nothing at all to react.
  const Case cases[] = {
      {"both sides empty", 0, 0, -1.0, {}, "Zero inlet streams, bypassing block"},
      {"key phase beyond the two", 2, 0, -1.0, {1.0}, "keyphase 2 out of range, bypassing block"},
      {"key component beyond the list", 0, 5, -1.0, {1.0}, "incorrect keycomp 5, bypassing block"},
      {"key that does not react",
       0,
       0,
       0.0,
       {1.0},
       "zero stoichiometric coefficient of key component CO2, bypassing block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = make<MultiReaction<2>>();
    r->coeffv[0][0] = Value(-1.0);
    r->coeffv[1][1] = Value(1.0);
    r->keyphase = 0;
    r->keycomp = 0;
    bind(*r, {2.0}, {});
    r->z = Value(0.5);
    r->calculate(0);  // a previous result that must not be added again
    ASSERT_EQ(flow(r->phases[0], 0), -1.0);
    r->keyphase = c.keyphase;
    r->keycomp = c.keycomp;
    r->coeffv[0][0] = Value(c.keyCoefficient);
    bind(*r, c.side0, {});
    r->calculate(0);
    ASSERT_EQ(r->errors.value.size(), 1u);
    EXPECT_EQ(r->errors.value[0], c.error);
    // The count still stands at the first, valid run: a bypassed calculation is not counted.
    EXPECT_EQ(r->nCalculations.value, 1);
    for (const PhaseTotal& p : r->phases)
      for (int i = 0; i < 5; ++i) EXPECT_EQ(flow(p, i), 0.0);
  }
  // This reaction never went through bind, so it has no phases to work on.
  auto unbound = make<MultiReaction<2>>();
  unbound->calculate(0);
  EXPECT_EQ(unbound->errors.value.at(0), "Nothing connected, nothing to do");
}

TEST_F(TwoPhase, TransferSplitsEachComponent) {
  auto r = make<MultiReactionTransfer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->type(), "MultiReactionTransfer");
  EXPECT_TRUE(r->theta[0].input());
  // Theta is the share of the combined flow that ends on side 1. For CH4 that is 0.5 * (2 + 6) =
  // 4, so side 1 changes by 4 - 6 = -2.
  bind(*r, {4.0, 2.0, 0.0}, {0.0, 6.0, 0.0});
  r->calculate(0);
  // Theta 0.5: each component's combined flow leaves half and half.
  EXPECT_DOUBLE_EQ(flow(r->phases[1], 0), 2.0);
  EXPECT_DOUBLE_EQ(flow(r->phases[0], 0), -2.0);
  EXPECT_DOUBLE_EQ(flow(r->phases[1], 1), -2.0);
  EXPECT_DOUBLE_EQ(flow(r->phases[0], 1), 2.0);
  EXPECT_EQ(flow(r->phases[0], 2), 0.0);
  EXPECT_EQ(r->factor.toDouble(), 1.0);
  EXPECT_TRUE(r->warnings.value.empty());

  // Theta above 1: side 0 would give more CO2 than it has; everything scales down.
  r->theta[0] = Value(1.5);
  // Theta 0 sends all 8 kmol/s of CH4 to side 0. This transfer is within bounds by itself, yet it
  // is scaled too, because one factor serves all components.
  r->theta[1] = Value(0.0);
  r->calculate(0);
  ASSERT_EQ(r->warnings.value.size(), 1u);
  EXPECT_EQ(r->warnings.value[0], "Conversion too high for component CO2 in MultiReactionTransfer");
  // d(CO2) = 1.5 * 4 = 6 > 4: factor 2/3; d(CH4) = -6 scaled to -4.
  EXPECT_NEAR(r->factor.toDouble(), 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(4.0 + flow(r->phases[0], 0), 0.0, 1e-14);
  EXPECT_NEAR(flow(r->phases[1], 1), -4.0, 1e-14);
  // What one side loses the other gains, compared exactly and not to a tolerance.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flow(r->phases[0], i), -flow(r->phases[1], i));
  EXPECT_EQ(r->theta[0].toDouble(), 1.5);  // never changed by the calculation
}

TEST_F(TwoPhase, StackRelations) {
  TestCell cell;
  EXPECT_EQ(cell.type(), "MultiReactionElectrochemical");
  // The stack type is not offered by the factory, so the test constructs its own cell directly
  // instead of using make.
  EXPECT_FALSE(NodeFactory::registered("MultiReactionElectrochemical"));
  bind(cell, {1.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 1.0});
  cell.conv = Value(0.001, "kmol/s");
  cell.averageOption = std::string("outlet");
  cell.calculateEquilibrium(Value(1.0), Value(1.0));
  EXPECT_EQ(cell.calls, 1);
  EXPECT_NEAR(cell.A.toDouble(), 0.711025, 1e-12);
  EXPECT_NEAR(cell.I.toDouble(), 4824.266995, 1e-6);
  EXPECT_NEAR(cell.J.toDouble(), 4824.266995 / 0.711025, 1e-6);
  // No coefficients: Kout 1, E = E0.
  EXPECT_EQ(cell.Kout.toDouble(), 1.0);
  EXPECT_EQ(cell.E.toDouble(), 0.0);
  // With the option left at its default, both set values follow the calculated ones.
  EXPECT_DOUBLE_EQ(cell.Vset.toDouble(), cell.V.toDouble());
  EXPECT_DOUBLE_EQ(cell.Iset.toDouble(), cell.I.toDouble());

  // The three averages with Kout = e (the outlet CO2 at x = 1/e, P = 1 dimensionless).
  cell.coeffv[0][0] = Value(1.0);
  cell.E0 = Value(1.0, "V");
  struct Case {
    const char* option;
    double Kin, mean;
  };
  const double e = std::exp(1.0);
  // The logarithmic mean of 1 and e is (e - 1) / ln(e) = e - 1. With Kin equal to Kout that
  // formula becomes 0/0, and the mean has to be the common value e.
  for (const Case c : {Case{"linear", 1.0, (e + 1.0) / 2.0}, Case{"outlet", 1.0, e},
                       Case{"log", 1.0, e - 1.0}, Case{"log", e, e}}) {
    SCOPED_TRACE(std::string(c.option) + " " + testing::PrintToString(c.Kin));
    cell.averageOption = std::string(c.option);
    cell.Kin = Value(c.Kin);
    // The total flow is 1 + (e - 1) = e, so the CO2 fraction is 1/e and Kout comes out as e.
    bind(cell, {1.0, e - 1.0}, {1.0});
    cell.calculateEquilibrium(Value(1.0), Value(1.0));
    EXPECT_NEAR(cell.Kout.toDouble(), e, 1e-12);
    // E moves from E0 by this factor times the logarithm of the mean: "outlet" gives 1 + 0.0128462
    // * 1 = 1.0128462 V.
    const double factor = 8314.4 * 298.15 / (2.0 * 96485339.9);
    EXPECT_NEAR(cell.E.toDouble(), 1.0 + factor * std::log(c.mean), 1e-12);
  }
  EXPECT_NEAR(8314.4 * 298.15 / (2.0 * 96485339.9), 0.0128462, 1e-7);
}

TEST_F(TwoPhase, StackRefusesWhatHasNoMeaning) {
  TestCell cell;
  bind(cell, {1.0}, {1.0});
  cell.conv = Value(0.001, "kmol/s");
  // A marker value: if E still reads 0.7 afterwards, the calculation stopped before writing it.
  cell.E = Value(0.7, "V");
  // The averaging option is still the default here, and a negative Kin against a positive Kout has
  // no logarithmic mean.
  cell.Kin = Value(-1.0);
  const std::string log = errorOf([&] { cell.calculateEquilibrium(Value(1.0), Value(1.0)); });
  EXPECT_NE(log.find("no logarithmic mean"), std::string::npos) << log;
  EXPECT_EQ(cell.E.toDouble(), 0.7);

  cell.Kin = Value(1.0);
  cell.averageOption = std::string("geometric");
  const std::string average = errorOf([&] { cell.calculateEquilibrium(Value(1.0), Value(1.0)); });
  EXPECT_NE(average.find("Composition average option"), std::string::npos) << average;
  EXPECT_EQ(cell.E.toDouble(), 0.7);

  cell.averageOption = std::string("linear");
  // An unknown option is refused later than an unknown average: E has already been replaced by
  // then, while Vset keeps its marker of 0.5.
  cell.option = std::string("W");
  cell.Vset = Value(0.5, "V");
  const std::string option = errorOf([&] { cell.calculateEquilibrium(Value(1.0), Value(1.0)); });
  EXPECT_NE(option.find("Calculation option"), std::string::npos) << option;
  EXPECT_EQ(cell.Vset.toDouble(), 0.5);
  EXPECT_NE(cell.E.toDouble(), 0.7);

  // With option "V" the set voltage stays while the current follows.
  cell.option = std::string("V");
  cell.calculateEquilibrium(Value(1.0), Value(1.0));
  EXPECT_EQ(cell.Vset.toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(cell.Iset.toDouble(), cell.I.toDouble());
}

TEST_F(TwoPhase, StackTraceWithoutOxygen) {
  // A list without "O2": the detailed trace leaves the fraction out instead of failing.
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  // The cell and its phases are made after the list is replaced, so they are created with the
  // two-component list in force.
  TestCell cell;
  cell.setVerbosity(10);
  bind(cell, {1.0}, {1.0});
  // errorOf gives the text "no error" when the call does not throw.
  EXPECT_EQ(errorOf([&] { cell.calculateEquilibrium(Value(1.0), Value(1.0)); }), "no error");
}
