// The model-bound phase: its phase type option, the forwarding of every property to its own
// model (argument order, the sum of the fractions, the kept results), ownership of the
// model by copies and clones, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/PhaseGenericDefinitions.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/utility/Error.h"

namespace phasetest {

// The ideal model with a record of what the phase handed it.
class Spy : public Phase::Ideal {
public:
  // Each transport call replaces the pair, so this holds the latest call's arguments and not a
  // history. The recording fields are mutable because the model operations they are written from
  // are const.
  mutable std::vector<double> transportArguments;  // first, second argument of each call
  // The start value -1 cannot come from a sum of non-negative fractions, so reading it back means
  // that neither calculate_P_ nor preparefugacity was reached.
  mutable double lastSum = -1;
  // Counts calculate_rho_ calls only; the other operations leave their trace in the fields above
  // and below.
  mutable int calls = 0;
  std::vector<double> initialized;  // x..., rho, AMW

  Value mu_(const Value& T, const Value& P, const Vector& x) const override {
    record(T, P);
    return Ideal::mu_(T, P, x);
  }
  Value kappa_(const Value& T, const Value& P, const Vector& x) const override {
    record(T, P);
    return Ideal::kappa_(T, P, x);
  }
  Value sigma_(const Value& T, const Value& P, const Vector& x) const override {
    record(T, P);
    return Ideal::sigma_(T, P, x);
  }
  const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                            const Value& sumx) const override {
    lastSum = sumx.toDouble();
    return Ideal::calculate_P_(rho, T, x, sumx);
  }
  const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const override {
    ++calls;
    return Ideal::calculate_rho_(P, T, x);
  }
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override {
    lastSum = sumx.toDouble();
    Ideal::preparefugacity(P, T, x, sumx);
  }
  // Records without calling the Ideal version. It reads x[0] and x[1], so it needs at least two
  // components.
  void initializeNonPersistents(const Vector& x, const Value& rho, const Value& AMW) override {
    initialized = {x[0].toDouble(), x[1].toDouble(), rho.toDouble(), AMW.toDouble()};
  }

private:
  void record(const Value& a, const Value& b) const {
    transportArguments = {a.toDouble(), b.toDouble()};
  }
};

}  // namespace phasetest

// An explicit specialization has to stand in a namespace enclosing the template and before the
// first use that would instantiate the member. That is why phasetest is closed before this point,
// and why Spy has a named namespace instead of sitting in the unnamed one below.
template <>
const std::string PhaseGeneric<phasetest::Spy>::type_ = "PhaseSpyForTests";

namespace {

using Orvan::Utility::PhaseType;
using phasetest::Spy;
using SpyPhase = PhaseGeneric<Spy>;
using IdealPhase = PhaseGeneric<Phase::Ideal>;

// The cast to a reference throws std::bad_cast if the model is not a Spy, so a wrong model ends
// the test at once. A const phase still gives a mutable model, which lets tests reset the record.
Spy& spyOf(const SpyPhase& phase) { return dynamic_cast<Spy&>(phase.model()); }

class ModelBoundPhase : public testmodels::WithFluids {
protected:
  // Several expectations below repeat these two values as the literals 350 and 2e5; change them
  // together.
  const Value T{350, "K"};
  const Value P{2e5, "Pa"};
};

TEST_F(ModelBoundPhase, TypePChoosesThePhaseTypeOfPhaseAndModel) {
  IdealPhase byTag("L", "a liquid");
  EXPECT_EQ(byTag.typeP.value, "liquid");
  EXPECT_EQ(byTag.phaseType(), PhaseType::liquid);
  EXPECT_EQ(byTag.model().phaseType(), PhaseType::liquid);
  EXPECT_EQ(byTag.type(), "PhaseIdeal");

  struct Case {
    const char* typeP;
    PhaseType expected;
  };
  // The tag is V in every row while the expected type varies, so the option's text decides and not
  // the tag.
  for (const Case& c : {Case{"vapor", PhaseType::vapor}, Case{"", PhaseType::liquid},
                        Case{"solid", PhaseType::solid}}) {
    SCOPED_TRACE(c.typeP);
    IdealPhase phase(Orvan::Persistency::Defaults("V")("typeP", c.typeP), 0, nullptr, nullptr,
                     nullptr);
    EXPECT_EQ(phase.phaseType(), c.expected);
    EXPECT_EQ(phase.model().phaseType(), c.expected);
  }
}

TEST_F(ModelBoundPhase, SetPhaseTypeChangesPhaseAndModel) {
  IdealPhase phase(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                   nullptr);
  // The number is taken out as a double before the phase type changes, so the second calculate_rho
  // cannot alter it through a shared result.
  const double vapour = phase.calculate_rho(P, T).toDouble();
  phase.setPhaseType(PhaseType::liquid);
  EXPECT_EQ(phase.phaseType(), PhaseType::liquid);
  EXPECT_EQ(phase.model().phaseType(), PhaseType::liquid);
  EXPECT_EQ(phase.typeP.value, "vapor");  // the option keeps its text
  // Now the liquid route: a condensed density, orders of magnitude above the gas's.
  EXPECT_GT(phase.calculate_rho(P, T).toDouble(), 100 * vapour);
}

// The phase takes (P, T) while the model takes (T, P). With P = 2e5 and T = 350 the record must
// read {350, 2e5}; a phase passing its arguments straight through would leave {2e5, 350}.
TEST_F(ModelBoundPhase, TransportPropertiesHandTemperatureFirst) {
  SpyPhase phase("L", "spy");
  Spy& spy = spyOf(phase);
  phase.mu(P, T);
  EXPECT_EQ(spy.transportArguments, (std::vector<double>{350, 2e5}));
  // Without clearing, the pair left by mu would satisfy the check on kappa even if kappa never
  // reached the model.
  spy.transportArguments.clear();
  phase.kappa(P, T);
  EXPECT_EQ(spy.transportArguments, (std::vector<double>{350, 2e5}));
  spy.transportArguments.clear();
  phase.sigma(P, T);
  EXPECT_EQ(spy.transportArguments, (std::vector<double>{350, 2e5}));
}

// The exact sum of the phase's fractions, not 1.
TEST_F(ModelBoundPhase, PressureAndFugacityGetTheSumOfTheFractions) {
  SpyPhase phase("L", "spy");
  // The fractions deliberately do not add up to 1: 0.25 + 0.5 = 0.75. The ideal pressure is then
  // 0.75 * r * 350 * 2, a quarter below what a sum of 1 would give.
  phase.x[0] = Value(0.25);
  phase.x[1] = Value(0.5);
  const Value rho(2, "kmol/m3");
  const Value& p = phase.calculate_P(rho, T);
  EXPECT_DOUBLE_EQ(spyOf(phase).lastSum, 0.75);
  EXPECT_NEAR(p.toDouble(), 0.75 * r * 350 * 2, 1e-6);
  // Resets the record, since the 0.75 left by calculate_P would otherwise pass for the sum handed
  // to preparefugacity.
  spyOf(phase).lastSum = -1;
  phase.preparefugacity(P, T);
  EXPECT_DOUBLE_EQ(spyOf(phase).lastSum, 0.75);
  // Liquid: ln(psat/P) per component, read through the phase.
  EXPECT_NEAR(phase.fugacity(1).toDouble(), std::log(components[1]->kvli(T, P).toDouble()), 1e-12);
}

TEST_F(ModelBoundPhase, SuccessiveResultsShareTheKeptValue) {
  IdealPhase phase(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                   nullptr);
  const Value& first = phase.calculate_H(P, Value(300, "K"));
  // The value must be copied out here: first and second are the same object, so after the 400 K
  // call first reads the 400 K result too.
  const double h300 = first.toDouble();
  const Value& second = phase.calculate_H(P, Value(400, "K"));
  EXPECT_EQ(&first, &second);
  EXPECT_NE(second.toDouble(), h300);
  EXPECT_EQ(&phase.calculate_H(P, T), &phase.calculate_H(P, T));
}

// Without components every forwarding operation refuses before the model is called;
// setting the phase type still works.
TEST_F(ModelBoundPhase, NoComponentsNoModelCall) {
  SpyPhase phase("L", "spy");
  // Cleared only after the phase is built, so construction still sees the fixture's components and
  // the refusals come from the operations themselves.
  components.clear();
  const Value rho(1, "kmol/m3");
  std::vector<std::function<void()>> calls = {
      [&] { phase.calculate_P(rho, T); },   [&] { phase.calculate_rho(P, T); },
      [&] { phase.calculate_H(P, T); },     [&] { phase.calculate_Cp(P, T); },
      [&] { phase.calculate_S(P, T); },     [&] { phase.mu(P, T); },
      [&] { phase.kappa(P, T); },           [&] { phase.sigma(P, T); },
      [&] { phase.fugacity(0); },           [&] { phase.prepare(T); },
      [&] { phase.preparefugacity(P, T); }, [&] { phase.initializeNonPersistents(); }};
  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE(k);
    try {
      calls[k]();
      // ADD_FAILURE records the failure and lets the loop go on, so one operation that does not
      // refuse does not hide the others.
      ADD_FAILURE() << "no error";
    } catch (Error& e) {
      EXPECT_NE(e.message().find("No components defined"), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(spyOf(phase).calls, 0);
  EXPECT_TRUE(spyOf(phase).transportArguments.empty());
  phase.setPhaseType(PhaseType::vapor);
  EXPECT_EQ(phase.model().phaseType(), PhaseType::vapor);
}

TEST_F(ModelBoundPhase, InitializeNonPersistentsHandsTheStoredState) {
  SpyPhase phase("L", "spy");
  phase.x[0] = Value(0.3);
  phase.x[1] = Value(0.7);
  phase.initializeNonPersistents();
  // Density and AMW are read back from the phase, and the comparison is exact because the values
  // are handed over without arithmetic.
  const std::vector<double> expected = {0.3, 0.7, phase.rho.toDouble(), phase.AMW.toDouble()};
  EXPECT_EQ(spyOf(phase).initialized, expected);
}

// Copies and clones build models of their own; assignments copy values only.
TEST_F(ModelBoundPhase, CopiesOwnTheirModels) {
  auto source = std::make_unique<IdealPhase>(
      Orvan::Persistency::Defaults("V", "vapour")("typeP", "vapor"), 0, nullptr, nullptr, nullptr);
  source->x[0] = Value(0.2);
  source->x[1] = Value(0.8);
  std::unique_ptr<Node> cloned = source->clone();
  IdealPhase copy(*source);
  auto& c = dynamic_cast<IdealPhase&>(*cloned);
  for (IdealPhase* p : {&c, &copy}) {
    EXPECT_NE(&p->model(), &source->model());
    EXPECT_EQ(p->tag(), "V");
    EXPECT_EQ(p->id(), 0u);
    EXPECT_EQ(p->typeP.value, "vapor");
    EXPECT_EQ(p->phaseType(), PhaseType::vapor);
    EXPECT_EQ(p->model().phaseType(), PhaseType::vapor);
    EXPECT_DOUBLE_EQ(p->x[1].toDouble(), 0.8);
  }
  // The source goes first, so the clone has to answer from its own model. Its fractions add up to
  // 1, which leaves the plain ideal gas density P / (r T).
  source.reset();
  EXPECT_NEAR(c.calculate_rho(P, T).toDouble(), 2e5 / r / 350, 1e-12);

  IdealPhase liquid("L", "liquid");
  Phase::Generic::Interface* model = &liquid.model();
  // This assignment operator is virtual, so going through Phase::Mass references still dispatches
  // on the liquid phase's own type. The fractions come over from the vapour copy, while phase
  // type, option and model object stay as they were.
  static_cast<Phase::Mass&>(liquid) = static_cast<const Phase::Mass&>(copy);
  EXPECT_DOUBLE_EQ(liquid.x[1].toDouble(), 0.8);
  EXPECT_EQ(liquid.phaseType(), PhaseType::liquid);
  EXPECT_EQ(liquid.typeP.value, "liquid");
  EXPECT_EQ(&liquid.model(), model);
  liquid = std::move(copy);  // copies too: the source is unchanged
  EXPECT_DOUBLE_EQ(copy.x[1].toDouble(), 0.8);
  EXPECT_EQ(copy.model().phaseType(), PhaseType::vapor);
}

// Where a model-bound phase is required, a phase without a model is refused by name.
TEST_F(ModelBoundPhase, PhasesWithoutAModelAreRefused) {
  PhaseTotal total(Orvan::Persistency::Defaults("Tphase"), 0, nullptr, nullptr, nullptr);
  PhaseSimple simple(Orvan::Persistency::Defaults("V"), 0, nullptr, nullptr, nullptr);
  IdealPhase ideal("L", "liquid");
  EXPECT_EQ(&Phase::Generic::require(&ideal, "test"), &ideal);
  const Node* constIdeal = &ideal;
  // The const pointer exercises the const form of require, which must return the same object.
  EXPECT_EQ(&Phase::Generic::require(constIdeal, "test"), &ideal);
  struct Case {
    Node* phase;
    const char* type;
  };
  for (const Case& c :
       {Case{&total, "PhaseTotal"}, Case{&simple, "PhaseSimple"}, Case{nullptr, "null"}}) {
    SCOPED_TRACE(c.type);
    try {
      Phase::Generic::require(c.phase, "void Stream::test()");
      // FAIL returns from the test, so the remaining cases are skipped, unlike with ADD_FAILURE.
      FAIL() << "no error";
    } catch (Error& e) {
      EXPECT_NE(e.message().find(c.type), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("Phase::Generic"), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("Stream::test"), std::string::npos) << e.message();
    }
  }
}

// A phase without a model cannot be built.
class Modelless : public Phase::Generic {
public:
  // The last argument is the model. The overrides below exist to make the class concrete, so that
  // it can be instantiated and the null model is what stops construction.
  Modelless() : Generic(Orvan::Persistency::Defaults("M"), 0, nullptr, nullptr, nullptr, nullptr) {}
  std::unique_ptr<Node> clone() const override { return nullptr; }
  void initializeNonPersistents() override {}
  Phase::Mass& operator=(const Phase::Mass&) override { return *this; }
  Phase::Mass& operator=(Phase::Mass&&) override { return *this; }
};

TEST_F(ModelBoundPhase, NullModelIsRefused) { EXPECT_THROW(Modelless(), Error); }

}  // namespace
