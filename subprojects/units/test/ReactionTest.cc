// The single-phase reactions: the reaction base (coefficients, binding, basis of the
// coefficients), the fixed-conversion reaction (its two options, the bounding, the checks,
// the rate estimate) and the equilibrium reaction (constants and residual), with the
// registry of reactions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ReactionTestPhases.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/FactoryReactions.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testreactions::flow;
using testreactions::phase;

namespace {

// CO2 -> CH4, key CO2 (component 0), as the tests of the bounding need it.
std::unique_ptr<ReactionYield> yield() {
  // The tests address components by position: 0 is CO2, 1 is CH4 and 2 is H2O, which takes no part
  // here. One mole gives one mole, so the total molar flow stays constant whatever the conversion.
  auto r =
      std::make_unique<ReactionYield>(Defaults("R", "test reaction"), 0, nullptr, nullptr, nullptr);
  r->setcoeff("CO2", -1.0);
  r->setcoeff("CH4", 1.0);
  r->keycomp = 0;
  return r;
}

// An equilibrium reaction on its own: the most derived class builds the virtual base.
class TestEquilibrium : public ReactionEquilibrium {
public:
  // As a virtual base, ReactionYield is initialised from here, and the arguments that
  // ReactionEquilibrium's constructor would pass to it are ignored. Both lines therefore carry the
  // same tag.
  explicit TestEquilibrium(const std::string& tag)
      : ReactionYield(Defaults(tag, "test equilibrium"), 0, nullptr, nullptr, nullptr),
        ReactionEquilibrium(Defaults(tag, "test equilibrium"), 0, nullptr, nullptr, nullptr) {}
};

// The fixture supplies the global component list. Reactions must be made inside a test body, since
// their constructor throws while that list is empty.
class Reactions : public testrouting::WithKernelComponents {};

}  // namespace

TEST_F(Reactions, SetcoeffKeepsMolarAndMassCoefficients) {
  auto r = yield();
  EXPECT_EQ(r->coeff[0].toDouble(), -1.0);
  // The mass coefficient is the molar one times the molar mass, stored as a bare number so that
  // both sets are dimensionless.
  EXPECT_DOUBLE_EQ(r->coeffm[0].toDouble(), -components["CO2"]->MW().toDouble());
  EXPECT_TRUE(r->coeff[0].unit() == dimensionlessUnit);
  EXPECT_TRUE(r->coeffm[0].unit() == dimensionlessUnit);
  EXPECT_EQ(r->coeff[2].toDouble(), 0.0);  // never named: no part, no rate
  EXPECT_EQ(r->coeffm[2].toDouble(), 0.0);
  // H2 is not in the component list. setcoeff() must throw and leave the coefficients already set
  // as they were.
  EXPECT_NE(errorOf([&] { r->setcoeff("H2", 1.0); }), "no error");
  EXPECT_EQ(r->coeff[0].toDouble(), -1.0);
  EXPECT_EQ(r->type(), "ReactionYield");
  EXPECT_EQ(r->category(), Orvan::Utility::Category::option);
  EXPECT_EQ(r->objectiveFunction(), nullptr);
  // Until the first init the molar coefficients are the active ones.
  EXPECT_EQ(&r->activeCoefficients(), &r->coeff);
}

TEST_F(Reactions, NoComponentsNoReaction) {
  // The list is emptied before the constructor runs, because the constructor is where the check is
  // made.
  components.clear();
  const std::string message =
      errorOf([] { ReactionYield r(Defaults("R", ""), 0, nullptr, nullptr, nullptr); });
  EXPECT_NE(message.find("no components defined"), std::string::npos) << message;
}

TEST_F(Reactions, BindingGivesUnitsAndBasis) {
  auto r = yield();
  auto p = phase({10.0, 0.0, 0.0, 0.0, 0.0});
  r->conv = Value(3.0);
  // Binding turns the plain 3.0 into 3.0 kmol/s, the unit of the phase's flows. init() then
  // chooses which set of coefficients is active: the molar set for molar flows.
  r->setout(p.get());
  EXPECT_TRUE(r->conv.unit() == Value(1.0, "kmol/s").unit());
  EXPECT_EQ(r->conv.toDouble(), 3.0);  // the number stays
  r->init();
  EXPECT_EQ(&r->activeCoefficients(), &r->coeff);
  r->actconv = Value(2.0, "kmol/s");
  // The rate of a component is its active coefficient times actconv: -1 * 2 = -2 kmol/s for CO2,
  // and 0 for component 3, which has no coefficient.
  EXPECT_DOUBLE_EQ(r->actualRate(0).toDouble(), -2.0);
  EXPECT_TRUE(r->actualRate(0).unit() == Value(1.0, "kmol/s").unit());
  EXPECT_EQ(r->actualRate(3).toDouble(), 0.0);

  // A phase whose flows are neither kg/s nor kmol/s is refused.
  auto odd = phase({1.0});
  odd->ndotcomps[0].forceUnit(Value(1.0, "kg").unit());
  // setout() takes the phase without complaint; the unit of the flows is examined in init(), which
  // is the call that throws.
  r->setout(odd.get());
  const std::string message = errorOf([&] { r->init(); });
  EXPECT_NE(message.find("incorrect units for ni"), std::string::npos) << message;
}

TEST_F(Reactions, FixedConversionOptionZ) {
  struct Case {
    const char* name;
    double z, conv, co2Out, ch4Out;
    bool warned;
  };
  // A rate beyond the key is cut to just under the full 10 kmol/s, by ten times the double
  // epsilon, so a trace of about 2e-14 kmol/s of CO2 remains instead of a negative flow.
  const double clipped = 10.0 * (1.0 - 2.220446049250313e-15);
  // The rate is z times the key flow. For z 0.5 that is 0.5 * 10 = 5 kmol/s, which leaves 10 - 5 =
  // 5 of CO2 and gives 1 + 5 = 6 of CH4. The third row asks for 12 and gets the clipped rate.
  const Case cases[] = {
      {"half", 0.5, 5.0, 5.0, 6.0, false},
      {"all of the key exactly, no warning", 1.0, 10.0, 0.0, 11.0, false},
      {"beyond the key, clipped", 1.2, clipped, 10.0 - clipped, 1.0 + clipped, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = yield();
    // calculate() changes the flows of the bound phase, so each case needs a phase of its own.
    auto p = phase({10.0, 1.0, 0.0, 0.0, 0.0});
    r->setout(p.get());
    r->z = Value(c.z);
    r->calculate(0);
    EXPECT_TRUE(r->errors.value.empty());
    EXPECT_NEAR(r->actconv.toDouble(), c.conv, 1e-12);
    EXPECT_NEAR(r->conv.toDouble(), c.conv, 1e-12);  // postcalc reports the clipped rate
    EXPECT_NEAR(flow(*p, 0), c.co2Out, 1e-12);
    EXPECT_NEAR(flow(*p, 1), c.ch4Out, 1e-12);
    EXPECT_NEAR(p->ndot.toDouble(), 11.0, 1e-12);
    EXPECT_NEAR(p->x[1].toDouble(), c.ch4Out / 11.0, 1e-12);
    EXPECT_EQ(r->warnings.value.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(r->warnings.value[0],
                "Conversion too high for component CO2 in Reaction type "
                "ReactionYield");
    }
    // The specification stays as given, 1.2 in the clipped case, although conv then reports the
    // lower rate.
    EXPECT_EQ(r->z.toDouble(), c.z);
    EXPECT_EQ(r->nCalculations.value, 1);
  }
}

TEST_F(Reactions, FixedConversionOptionConv) {
  auto r = yield();
  auto p = phase({10.0, 1.0});
  r->setout(p.get());
  r->option = std::string("conv");
  r->conv = Value(4.0, "kmol/s");
  r->calculate(0);
  // With this option conv is given and z is the result: 4 of 10 kmol/s is 0.4, and 6 kmol/s of CO2
  // are left.
  EXPECT_DOUBLE_EQ(r->z.toDouble(), 0.4);
  EXPECT_DOUBLE_EQ(flow(*p, 0), 6.0);

  // A rate beyond the reactant: actconv clipped, conv kept, z from the clipped rate.
  auto q = phase({10.0, 1.0});
  // The first phase has already reacted, so the same reaction is bound to a new one with the full
  // 10 kmol/s.
  r->setout(q.get());
  r->conv = Value(12.0, "kmol/s");
  r->calculate(0);
  // The input is kept here, unlike with the z option, where conv is a result and takes the clipped
  // rate.
  EXPECT_EQ(r->conv.toDouble(), 12.0);
  EXPECT_NEAR(r->actconv.toDouble(), 10.0, 1e-12);
  EXPECT_NEAR(r->z.toDouble(), 1.0, 1e-12);
  r->suppressBoundWarning = true;
  auto s = phase({10.0, 1.0});
  r->setout(s.get());
  r->calculate(0);
  // conv is still 12, so this run is clipped as well. The same reaction is used again, so the
  // empty list also requires that no warning stays from the run before.
  EXPECT_TRUE(r->warnings.value.empty());
  EXPECT_NEAR(flow(*s, 0), 0.0, 1e-12);
}

TEST_F(Reactions, FixedConversionChecksZeroBothRates) {
  struct Case {
    const char* name;
    bool bind;
    std::vector<double> flows;
    int keycomp;
    bool zeroKeyCoefficient;
    const char* error;
  };
  // Each row breaks one precondition and expects one message. Key 5 is the first index past the
  // five components, and key 2 is H2O, which has no coefficient in this reaction.
  const Case cases[] = {
      {"nothing bound", false, {1.0}, 0, false, "Nothing connected, nothing to do"},
      {"no flow", true, {}, 0, false, "Zero inlet streams, bypassing block"},
      {"no key", true, {1.0}, -1, false, "keycomp uninitialized, bypassing block"},
      {"key beyond the list", true, {1.0}, 5, false, "incorrect keycomp, bypassing block"},
      {"key that does not react",
       true,
       {1.0},
       2,
       true,
       "zero stoichiometric coefficient of key component H2O, bypassing block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = yield();
    r->keycomp = c.keycomp;
    std::unique_ptr<PhaseTotal> p;
    ASSERT_EQ(errorOf([&] { p = phase(c.flows); }), "no error");
    // Values other than 0 are set beforehand, so that the zeros checked below prove a reset.
    r->conv = Value(7.0);
    r->actconv = Value(7.0);
    r->z = Value(0.5);
    if (c.bind) r->setout(p.get());
    // A failed precondition is recorded in errors and not thrown. The calculation stops before the
    // phase is changed and is not counted.
    EXPECT_EQ(errorOf([&] { r->calculate(0); }), "no error");
    ASSERT_EQ(r->errors.value.size(), 1u);
    EXPECT_EQ(r->errors.value[0], c.error);
    EXPECT_EQ(r->conv.toDouble(), 0.0);
    EXPECT_EQ(r->actconv.toDouble(), 0.0);
    EXPECT_FALSE(r->precalcSucceeded());
    EXPECT_EQ(r->nCalculations.value, 0);
    if (!c.flows.empty()) {
      EXPECT_EQ(flow(*p, 0), c.flows[0]);  // the phase is untouched
    }
  }
}

TEST_F(Reactions, FixedConversionRejectsUnknownOption) {
  auto r = yield();
  auto p = phase({1.0});
  r->setout(p.get());
  r->option = std::string("Z");
  // An unknown option throws out of calculate(), unlike the failed preconditions above, which end
  // as entries in errors. The message must name the value, the setting and the function.
  const std::string message = errorOf([&] { r->calculate(0); });
  EXPECT_NE(message.find("Z"), std::string::npos) << message;
  EXPECT_NE(message.find("Calculation option"), std::string::npos) << message;
  EXPECT_NE(message.find("ReactionYield::precalc"), std::string::npos) << message;
}

TEST_F(Reactions, ZeroKeyFlowWarnsAndRunsWithoutRate) {
  auto r = yield();
  auto p = phase({0.0, 1.0});
  r->setout(p.get());
  r->z = Value(0.5);
  r->calculate(0);
  // A key without flow is a warning, not an error: the rate is 0.5 * 0 = 0 and the calculation
  // goes on, leaving CH4 at 1 kmol/s.
  ASSERT_EQ(r->warnings.value.size(), 1u);
  EXPECT_EQ(r->warnings.value[0], "Zero flow of key component CO2");
  EXPECT_EQ(r->actconv.toDouble(), 0.0);
  EXPECT_EQ(flow(*p, 1), 1.0);
}

TEST_F(Reactions, EstimateBetweenTheFeasibleBounds) {
  // A -> B with 4 kmol/s of A and no B: the rate lies between 0 and 4 kmol/s.
  struct Case {
    double K, conv;
  };
  // K = 0 and an infinite K give the ends of the range, 0 and 4 kmol/s. K = 1 gives the middle, 2,
  // and K = 10 gives 3. z follows as the rate over the key flow, for example 3 / 4 = 0.75.
  for (const Case c : {Case{1.0, 2.0}, Case{0.0, 0.0},
                       Case{std::numeric_limits<double>::infinity(), 4.0}, Case{10.0, 3.0}}) {
    SCOPED_TRACE(c.K);
    auto r = yield();
    auto p = phase({4.0, 0.0});
    r->setout(p.get());
    r->estimate(Value(c.K));
    EXPECT_NEAR(r->conv.toDouble(), c.conv, 1e-12);
    EXPECT_NEAR(r->z.toDouble(), c.conv / 4.0, 1e-12);
    EXPECT_EQ(flow(*p, 0), 4.0);  // the phase and actconv stay
    EXPECT_EQ(r->actconv.toDouble(), 0.0);
  }
  // No key flow: z 0. A key without a coefficient: z 0 as well.
  auto r = yield();
  auto empty = phase({0.0, 3.0});
  r->setout(empty.get());
  r->estimate(Value(1.0));
  EXPECT_EQ(r->z.toDouble(), 0.0);
  auto s = yield();
  s->keycomp = 2;
  // The key H2O does flow here, at 1 kmol/s, so the z of 0 comes from its missing coefficient and
  // not from a missing flow.
  auto p = phase({4.0, 0.0, 1.0});
  s->setout(p.get());
  s->estimate(Value(1.0));
  EXPECT_EQ(s->z.toDouble(), 0.0);
}

TEST_F(Reactions, EstimateRefusesWithoutChange) {
  auto unbound = yield();
  unbound->conv = Value(1.5);
  EXPECT_NE(errorOf([&] { unbound->estimate(Value(1.0)); }).find("no phase bound"),
            std::string::npos);
  EXPECT_EQ(unbound->conv.toDouble(), 1.5);
  // NaN needs a case of its own, because a comparison such as K < 0 is false for it.
  for (double K : {-1.0, std::nan("")}) {
    SCOPED_TRACE(K);
    auto r = yield();
    auto p = phase({4.0});
    r->setout(p.get());
    r->conv = Value(1.5, "kmol/s");
    r->z = Value(0.25);
    const std::string message = errorOf([&] { r->estimate(Value(K)); });
    EXPECT_NE(message.find("negative or not a number"), std::string::npos) << message;
    // conv and z keep the values set above, so K must be checked before either is written.
    EXPECT_EQ(r->conv.toDouble(), 1.5);
    EXPECT_EQ(r->z.toDouble(), 0.25);
  }
}

TEST_F(Reactions, EquilibriumWithoutCoefficientsIsInEquilibrium) {
  TestEquilibrium r("EQ");
  EXPECT_EQ(r.type(), "ReactionEquilibrium");
  const std::vector<Value> x(5, Value(0.2));
  r.Tact = Value(500.0, "K");
  r.deltaT = Value(10.0, "K");
  // Teq is Tact + deltaT, 500 + 10 = 510 K. Without coefficients the Gibbs energy change is 0 and
  // the product of pressures is empty, so K and Kist are both 1 and the residual is ln 1 - ln 1 =
  // 0.
  r.calculateEquilibrium(Vector(x));
  EXPECT_EQ(r.Teq.toDouble(), 510.0);
  EXPECT_EQ(r.K.toDouble(), 1.0);
  EXPECT_EQ(r.Kist.toDouble(), 1.0);
  Value y;
  r.calculateResidual(y);
  EXPECT_EQ(y.toDouble(), 0.0);
}

TEST_F(Reactions, EquilibriumConstants) {
  // CO2 -> CH4 at 700 K: K from the Gibbs energies, Kist from the partial pressures.
  TestEquilibrium r("EQ");
  r.setcoeff("CO2", -1.0);
  r.setcoeff("CH4", 1.0);
  r.Tact = Value(700.0, "K");
  r.P = Value(2e5, "Pa");
  // H2O has a share but no coefficient, so it must not enter Kist. The same holds for the two
  // components with fraction 0, whose logarithm would not be finite.
  const std::vector<Value> x = {Value(0.25), Value(0.5), Value(0.25), Value(0.0), Value(0.0)};
  r.calculateEquilibrium(Vector(x));
  const double T = 700.0;
  // Products minus reactants, each at P0. deltaT is left at its default, and K is expected at Tact
  // itself.
  const double dG = components["CH4"]->gv(Value(T, "K"), P0).toDouble() -
                    components["CO2"]->gv(Value(T, "K"), P0).toDouble();
  EXPECT_NEAR(r.K.toDouble(), std::exp(-dG / 8314.4 / T), 1e-10 * r.K.toDouble());
  // The coefficients add up to 0, so the pressure of 2e5 Pa cancels and 0.5 / 0.25 = 2 remains.
  EXPECT_NEAR(r.Kist.toDouble(), 2.0, 1e-12);  // (0.5 P / P0) / (0.25 P / P0)
  Value y;
  r.calculateResidual(y);
  // The residual is ln K - ln Kist, with K first held between 2^-52 and 2^52 so that its logarithm
  // stays finite for extreme equilibrium constants.
  double kappa = std::min(std::max(r.K.toDouble(), std::ldexp(1.0, -52)), std::ldexp(1.0, 52));
  EXPECT_NEAR(y.toDouble(), std::log(kappa) - std::log(2.0), 1e-9);
}

TEST_F(Reactions, EquilibriumPenaltyWhereTheRateWasCut) {
  TestEquilibrium r("EQ");
  auto p = phase({1.0});
  r.setout(p.get());
  r.conv = Value(2.0, "kmol/s");
  // conv is the rate asked for and actconv the one that was possible; a gap between them means the
  // rate was cut. The reaction has no coefficients, so the whole residual is the penalty.
  r.actconv = Value(1.0, "kmol/s");
  Value y;
  r.calculateResidual(y);
  // The weight is about 4.5e14, so a rate that cannot be reached outweighs any difference of
  // logarithms. The requested rate is compared with a value just under actconv, lower by 100 times
  // the double epsilon: 2 - 0.9999999999999778 is slightly more than 1.
  const double weight = std::ldexp(1.0, 52) / 10.0;
  EXPECT_DOUBLE_EQ(y.toDouble(), weight * (2.0 - 0.9999999999999778));
  // Equal rates: no penalty whatever the flag.
  r.actconv = Value(2.0, "kmol/s");
  r.calculateResidual(y);
  EXPECT_EQ(y.toDouble(), 0.0);
}

TEST_F(Reactions, RegistryPublishesTheFixedConversionReactionOnly) {
  EXPECT_GE(FactoryReactions::instances(), 1);
  ASSERT_TRUE(NodeFactory::registered("ReactionYield"));
  const auto& d = NodeFactory().typeDescriptor("ReactionYield");
  EXPECT_EQ(d.description, "A reaction with specified fixed conversion");
  EXPECT_EQ(d.category, "option");
  // The flag describes the type and does not block the factory: create() below still builds the
  // reaction by name.
  EXPECT_FALSE(d.instantiable);
  EXPECT_EQ(NodeFactory().icon("ReactionYield").name(), "option");
  for (const char* name : {"Reaction", "ReactionEquilibrium", "MultiReactionElectrochemical"})
    EXPECT_FALSE(NodeFactory::registered(name)) << name;
  std::unique_ptr<Node> node(
      NodeFactory().create("ReactionYield", Defaults("R", ""), 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(node->type(), "ReactionYield");
  {
    const int before = FactoryReactions::instances();
    // A further instance raises the count and is destroyed at the end of this block. The
    // registration must outlast it, since an earlier instance still exists.
    FactoryReactions another;
    EXPECT_EQ(FactoryReactions::instances(), before + 1);
  }
  EXPECT_TRUE(NodeFactory::registered("ReactionYield"));
}
